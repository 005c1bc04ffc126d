// The work behind " Ambil dan Tambahkan" of Import_Kontak_Handphone: the
// phone's two phone books (SIM "SM", then phone "ME") read through the SMS
// modem component, then each entry added to CONTACT as a new contact.
//
// Reading: PhonebookRefresh("SM"|"ME"), PhonebookCount(),
// getPhonebook_Name(i), getPhonebook_Number(i). A memory the phone has no
// phone book in (error 9012) is passed over; when neither has one the
// outcome says so. Any other failure (the phone stops answering) ends the
// work before anything is written, so CONTACT stays as it was.
//
// Adding, as one batch (import_kontak_batch.h): name -> CON:NAMA (30
// characters), number -> CON:NO_HANDPHONE in the "+62" form of the contact
// form, no address, no group, CON:NO = highest + 1. Skipped: an entry
// without a number, a number whose "+62" form is longer than 15 characters
// (cutting it would store another number), and a number already stored
// (also one added earlier from the other memory).
//
// The caller has tested the connection, marks the component busy and has
// opened CONTACT. Qt-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ledra/record_errors.h"

namespace tirva {

class PhoneConnection;

struct PhoneBookEntry {
  std::string name;
  std::string number;
};

struct PhoneBookRead {
  enum Kind { Read, NoPhoneBook, Failed, Stopped } kind = Read;  // Stopped: the person pressed Esc
  std::vector<PhoneBookEntry> entries;  // SIM entries first
  std::string reason;                   // Failed: the component's error code and description
};

// Called with a text of what is being done, the steps done and the steps in
// all (0 when not known yet); false stops the work (nothing is written).
using PhoneBookProgress = std::function<bool(const std::string& what, long done, long total)>;

PhoneBookRead readPhoneBooks(PhoneConnection& phone, const PhoneBookProgress& progress);

struct PhoneBookCounts {
  long added = 0;
  long existing = 0;  // the number is already a contact's
  long noNumber = 0;
  long tooLong = 0;
};

struct PhoneBookAddOutcome {
  ledra::Status status;  // a failed write: nothing was kept
  bool stopped = false;  // the progress callback asked to stop: nothing was kept
  PhoneBookCounts counts;
};

PhoneBookAddOutcome addPhoneBookEntries(const std::vector<PhoneBookEntry>& entries,
                                        const PhoneBookProgress& progress);

// "Kontak baru: 3, dilewati karena nomornya sudah ada: 2." and, when there
// were any, the entries without a number or with too long a number.
std::string phoneBookCountsText(const PhoneBookCounts& counts);

}  // namespace tirva
