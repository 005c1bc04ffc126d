/*
 * Copies received SMS into the archive DBSMS, skipping any message already stored there. fieldsOf
 * maps INBOX, TRASH or DBSMS to their own field and key numbers for the same message fields. add
 * uses these to copy date, time, number, SMSC and text into a DBSMS candidate. holdsMessage checks
 * that candidate, and add appends it inside a batch that begins on the first real add and ends at
 * flush or destruction. archiveStoredSmsOnce runs add over INBOX and TRASH and marks ARSIPDBSMS
 * when everything succeeds.
 */
#include "sms_archive.h"

#include "fenum/config.h"
#include "fenum/log.h"
#include "framework/open_files.h"
#include "ledra/module.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace DBS = ledra::DBS;
namespace INB = ledra::INB;
namespace TRSH = ledra::TRSH;

// INBOX, TRASH and DBSMS share the fields the archive keeps; their numbers
// differ.
struct MessageFields {
  ledra::Field date, time, number, smsc, text;
  ledra::Key dateTime;
};
// Any file other than TRASH or DBSMS gets the INBOX fields.
MessageFields fieldsOf(FileId file) {
  if (file == FileId::TRASH)
    return {TRSH::TANGGAL, TRSH::JAM, TRSH::NO_HANDPHONE, TRSH::SMSC, TRSH::TEXT, TRSH::ITANGGAL_JAM};
  if (file == FileId::DBSMS) return {DBS::TANGGAL, DBS::JAM, DBS::NO_HANDPHONE, DBS::SMSC, DBS::TEXT, DBS::ITANGGAL_JAM};
  return {INB::TANGGAL, INB::JAM, INB::NO_HANDPHONE, INB::SMSC, INB::TEXT, INB::ITANGGAL_JAM};
}

// The file text is added after ": " only when it is present.
std::string statusText(const ledra::Status& s) { return s.fileText.empty() ? s.text : s.text + ": " + s.fileText; }

}  // namespace

// candidate_ takes the record layout of DBSMS, so its fields are DBS fields.
SmsArchive::SmsArchive() : db_(ledra::access(FileId::DBSMS)), candidate_(db_.file()) {}

SmsArchive::~SmsArchive() { (void)flush(); }

// Positions at the first key at or after the candidate's date and time, then walks forward while
// both still match. For example, for records at 10:00 with another number, at 10:00 with the same
// number and text, and at 10:01, the second record returns true.
bool holdsMessage(ledra::FileManager& file, const ledra::RecordBuffer& candidate) {
  const MessageFields f = fieldsOf(file.file().id);
  ledra::RecordBuffer& r = file.buffer();
  r.blank();
  r.setDate(f.date, candidate.date(f.date));
  r.setTime(f.time, candidate.time(f.time));
  // When positioning fails, no record lies at or after that date and time.
  if (!file.positionKeyValue(f.dateTime).ok()) return false;
  while (file.next().ok()) {
    if (r.date(f.date) != candidate.date(f.date) || r.time(f.time) != candidate.time(f.time)) return false;
    if (r.textRef(f.number) == candidate.textRef(f.number) && r.textRef(f.text) == candidate.textRef(f.text))
      return true;
  }
  return false;
}

bool SmsArchive::add(const ledra::RecordBuffer& message, std::string* why) {
  const MessageFields f = fieldsOf(message.declaration().id);
  candidate_.blank();
  candidate_.setDate(DBS::TANGGAL, message.date(f.date));
  candidate_.setTime(DBS::JAM, message.time(f.time));
  candidate_.setText(DBS::NO_HANDPHONE, message.textRef(f.number));
  candidate_.setText(DBS::SMSC, message.textRef(f.smsc));
  candidate_.setText(DBS::TEXT, message.textRef(f.text));
  // A message already archived counts as success but does not raise added_.
  if (holdsMessage(db_, candidate_)) return true;
  // batch_ takes the result of beginBatch, so when it fails the next add tries again; this add
  // still goes ahead.
  if (!batch_) batch_ = db_.beginBatch().ok();
  // The candidate is copied in after holdsMessage, because that lookup overwrote the DBSMS buffer.
  db_.buffer() = candidate_;
  const ledra::Status s = db_.add();
  if (s.ok()) {
    ++added_;
    return true;
  }
  if (why) *why = statusText(s);
  return false;
}

bool SmsArchive::flush() {
  // With no batch running there is nothing to write, which counts as success.
  if (!batch_) return true;
  batch_ = false;
  return db_.flush().ok();
}

int archiveStoredSmsOnce() {
  // The ARSIPDBSMS mark means the copy was finished at an earlier start.
  if (fenum::GET_KONFIGURASI(fenum::settings::ARSIPDBSMS) == "Y") return 0;
  framework::OpenFiles files({FileId::INBOX, FileId::TRASH, FileId::DBSMS});
  if (!files.ok()) return 0;  // reported by the record layer
  SmsArchive archive;
  bool complete = true;
  // A record that fails is logged and the walk goes on; only the mark is withheld.
  for (FileId from : {FileId::INBOX, FileId::TRASH}) {
    ledra::FileManager& folder = ledra::access(from);
    folder.buffer().blank();
    if (!folder.positionStart().ok()) {
      complete = false;
      continue;
    }
    while (folder.next().ok()) {
      std::string why;
      if (!archive.add(folder.buffer(), &why)) {
        complete = false;
        fenum::WRITELOG("Database SMS: SMS " + std::string(ledra::declaration(from).label) +
                        " tidak dapat diarsipkan. " + why);
      }
    }
  }
  // flush is called before complete is tested, so the batch is written even after an earlier
  // failure.
  complete = archive.flush() && complete;
  // A mark that cannot be stored only means the copy runs again at the next
  // start, where the duplicate rule adds nothing twice.
  if (complete) (void)fenum::UPDATE_KONFIGURASI("Y", fenum::settings::ARSIPDBSMS);
  return archive.added();
}

}  // namespace tirva
