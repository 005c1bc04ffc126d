// The SMS archive DBSMS, shown by "Database SMS": the whole history of the
// received SMS. Every SMS stored in INBOX (by "&Sinkron" or by receiving on
// its own) is added here too, in the same batch; emptying the Inbox at exit
// and deleting or emptying the Trash never touch it, and only "Database SMS"
// deletes from it.
//
// A message already archived (same date, time, sender and text: the
// duplicate rule of the inbox synchronisation) is not added again, so a
// message that returns to the Inbox after it was emptied there is still
// archived once.
//
// UI thread only. The caller keeps DBSMS open (counted use) for the life of
// an SmsArchive.
#pragma once

#include <string>

#include "ledra/access.h"
#include "ledra/record_buffer.h"

namespace tirva {

class SmsArchive {
 public:
  SmsArchive();
  ~SmsArchive();  // flushes a batch still running
  SmsArchive(const SmsArchive&) = delete;
  SmsArchive& operator=(const SmsArchive&) = delete;

  // Adds the SMS of an INBOX or TRASH record unless it is archived already.
  // Starts a batch on the first add. Returns false when the add failed
  // (`why` says why); true when added or already there.
  bool add(const ledra::RecordBuffer& message, std::string* why);
  // Ends the batch: what was added is on disk. False when the write failed.
  bool flush();
  int added() const { return added_; }

 private:
  ledra::FileManager& db_;
  ledra::RecordBuffer candidate_;
  bool batch_ = false;
  int added_ = 0;
};

// The duplicate rule of received SMS: whether `file` (INBOX, TRASH or DBSMS)
// holds a record with the date, time, sender and text of `candidate` (a
// record of the same file), found through the file's date-and-time key.
// Moves the file's buffer.
bool holdsMessage(ledra::FileManager& file, const ledra::RecordBuffer& candidate);

// At the first start after the archive was introduced, INBOX and TRASH are
// copied into DBSMS once (the duplicate rule applies); the CONFIG key
// ARSIPDBSMS remembers that it was done. Opens the three files itself.
// Returns the number of SMS archived (0 when done before); a failure is
// written to the program log and tried again at the next start.
int archiveStoredSmsOnce();

}  // namespace tirva
