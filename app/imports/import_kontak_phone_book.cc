/*
 * Reads the SIM and phone-memory books into one list, then writes that list to CONTACT as one
 * batch. readPhoneBooks only collects entries. addPhoneBookEntries sorts each entry into added or
 * one of three skip counts, undoes the whole batch on a failed add or a stop, and commits only
 * after the last entry. phoneBookCountsText puts the counts into words.
 */
#include "import_kontak_phone_book.h"

#include "contact_numbers.h"
#include "import_kontak_batch.h"
#include "phone_connection.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

constexpr int kNoPhoneBookError = 9012;  // the component's "no phone book in this memory"

}  // namespace

PhoneBookRead readPhoneBooks(PhoneConnection& connection, const PhoneBookProgress& progress) {
  const Phone phone = connection.phone();
  PhoneBookRead out;
  // Counts the memories that refreshed. For example, SIM with 3 entries and ME reporting 9012 give
  // 1 here and a Read of 3 entries; both reporting 9012 give 0 and NoPhoneBook.
  int memoriesWithBook = 0;
  for (const auto& [memory, shown] : {std::pair{"SM", "SIM"}, std::pair{"ME", "memori handphone"}}) {
    const std::string what = std::string("Membaca buku telepon ") + shown + "...";
    if (progress && !progress(what, 0, 0)) {
      out.kind = PhoneBookRead::Stopped;
      return out;
    }
    // A refresh answering "0" has failed. Any error other than the no-phone-book one ends the read
    // and drops the entries already taken from SIM.
    if (phone.phonebookRefresh(memory).text == "0") {
      const std::int64_t code = phone.errorCode();
      if (code == kNoPhoneBookError) continue;
      out.kind = PhoneBookRead::Failed;
      out.reason = "Errorcode : " + std::to_string(code) + "\nDescription : " +
                   text::trimmed(phone.errorDescription());
      out.entries.clear();
      return out;
    }
    ++memoriesWithBook;
    const long count = static_cast<long>(phone.phonebookCount());
    // Indexes run from 1 up to and including the count.
    for (long i = 1; i <= count; ++i) {
      out.entries.push_back({phone.phonebookName(i), phone.phonebookNumber(i)});
      if (progress && !progress(what, i, count)) {
        out.kind = PhoneBookRead::Stopped;
        out.entries.clear();
        return out;
      }
    }
  }
  if (memoriesWithBook == 0) out.kind = PhoneBookRead::NoPhoneBook;
  return out;
}

PhoneBookAddOutcome addPhoneBookEntries(const std::vector<PhoneBookEntry>& entries,
                                        const PhoneBookProgress& progress) {
  PhoneBookAddOutcome out;
  ContactImportBatch batch;
  if (out.status = batch.begin(); !out.status.ok()) return out;
  const long total = static_cast<long>(entries.size());
  long done = 0;
  for (const PhoneBookEntry& e : entries) {
    const std::string given = text::trimmed(e.number);
    const NormalisedNumber n = normaliseContactNumber(given);
    // Emptiness is judged on the trimmed number as given, not on its normalised form.
    if (given.empty()) {
      ++out.counts.noNumber;
    } else if (n.change == NumberChange::TooLong || text::countChars(n.number) > kContactNumberChars) {
      ++out.counts.tooLong;
    } else if (batch.findByNumber(n.number)) {
      ++out.counts.existing;
    } else if (ledra::Status s = batch.add(e.name, "", n.number, 0); s.ok()) {
      ++out.counts.added;
    } else {
      out.status = s;
      (void)batch.rollBack();
      return out;
    }
    // Every entry counts as a step, whether skipped or added, so done reaches total.
    ++done;
    if (progress && !progress("Menambahkan kontak...", done, total)) {
      out.stopped = true;
      out.status = batch.rollBack();
      return out;
    }
  }
  out.status = batch.commit();
  return out;
}

std::string phoneBookCountsText(const PhoneBookCounts& counts) {
  std::string text = "Kontak baru: " + std::to_string(counts.added) +
                     ", dilewati karena nomornya sudah ada: " + std::to_string(counts.existing) + ".";
  // Each of the two extra lines appears only when its count is above zero.
  if (counts.noNumber > 0) text += "\nTanpa nomor (tidak diambil): " + std::to_string(counts.noNumber) + ".";
  if (counts.tooLong > 0)
    text += "\nNomor lebih dari 15 karakter (tidak diambil): " + std::to_string(counts.tooLong) + ".";
  return text;
}

}  // namespace tirva
