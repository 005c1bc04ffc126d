// ReadSMSFromPhone: the main window's inbox synchronisation ("&Sinkron").
//
// Copies the messages the phone holds into INBOX: one pass over the memory
// the component has selected, and for "Keduanya" a second pass over the
// phone memory, after which the component is back on SIM. Each pass asks
// the component to refresh its inbox with the refresh kind chosen from the
// button's pop-up (0 unread, 1 read, 2 both) and walks its messages,
// showing "Mendapatkan SMS ke i dari n" and a progress bar.
//
// A message counts as already stored when a record with the same date,
// time, sender and text is in INBOX (two different SMS stamped in the same
// second are both kept); for a new message only, the sender, service centre
// and text are added with the next message number, and archived in DBSMS
// (sms_archive.h). New records go in one batch, written to disk before the
// phone is emptied and at the end.
//
// The phone's inbox is emptied (InboxClear) after a pass of kind 2 only
// when GLO:HAPUS_INBOX_HP_SINKRON is "Y", the pass found messages, every
// one of them is in INBOX and the batch is on disk; otherwise the phone
// keeps its messages and the log says why. So a sync that fails or is
// killed half-way loses nothing: the next one finds what is missing.
//
// GLO:AKTIFITAS is 3 while it runs (the idle probe keeps away) and 0 after,
// however it ends. The window is reached only through WindowUi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "phone_connection.h"
#include "window_ui.h"

namespace tirva {

// The main window's memory choice LOC:STR_MEMORY_SMS.
enum class MemoryChoice { Sim, Handphone, Both };
// "SIM", "Handphone", "Keduanya"; anything else is Both (the initial value).
MemoryChoice memoryChoiceFrom(const std::string& shown);

// The pop-up of "&Sinkron": shown text, entry name, refresh kind.
struct RefreshEntry {
  const char* text;
  const char* name;
  int kind;
};
inline constexpr RefreshEntry kRefreshEntries[] = {
    {"SMS Terbaca", "SMS_terbaca", 1},
    {"SMS Belum Terbaca", "SMS_belum_terbaca", 0},
    {"Keduanya", "Keduanya", 2},
};

// What one synchronisation did (for the window's tests and benchmarks).
struct SyncOutcome {
  bool completed = false;  // every pass refreshed (no error box)
  int listed = 0;          // messages the phone delivered, all passes
  int added = 0;           // new INBOX records
  int alreadyStored = 0;
  int failed = 0;          // could not be added (logged)
  int clears = 0;          // InboxClear() calls that succeeded
  std::vector<std::int64_t> addedIds;  // INB:ID of each new record, in order
};

// Runs the synchronisation. INBOX is opened (a use is counted) and closed
// again; the caller has checked the connection (IsPhoneConnected).
SyncOutcome ReadSMSFromPhone(PhoneConnection& phone, WindowUi& ui, MemoryChoice memory, int kind);

// Status and log texts (exact).
inline constexpr const char* kReadingSim = "Membaca SMS di SIM Card.......";
inline constexpr const char* kReadingPhone = "Membaca SMS di Handphone.......";
inline constexpr const char* kEmptyingInbox = "Mengosongkan inbox...";
inline constexpr const char* kClearFailed = "Menghapus SMS di inbox handphone gagal. Lihat pada Log.";

}  // namespace tirva
