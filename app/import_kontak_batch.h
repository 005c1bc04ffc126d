// The contact writes of one import as one batch on CONTACT: all of them are
// kept (commit), or none (rollBack, after a failure or a stop).
//
// begin() starts the bulk write and takes the next CON:NO (highest + 1)
// once: the bulk write holds the file's write lock, so no other process
// takes numbers meanwhile. Every change is noted, so rollBack() can undo it
// inside the same bulk write before ending it; a crash before commit()
// keeps none of it either (the bulk write is never committed).
//
// CONTACT must be open through its access object. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledra/record_errors.h"

namespace ledra {
class FileManager;
}

namespace tirva {

class ContactImportBatch {
 public:
  ContactImportBatch();
  ContactImportBatch(const ContactImportBatch&) = delete;
  ContactImportBatch& operator=(const ContactImportBatch&) = delete;

  [[nodiscard]] ledra::Status begin();
  // Looks `number` up through CON:INO_HANDPHONE: true when the contact found
  // there has the same number after trimming blanks (it is then the found
  // contact).
  bool findByNumber(const std::string& number);
  // A new contact with the next CON:NO.
  [[nodiscard]] ledra::Status add(const std::string& nama, const std::string& alamat, const std::string& number,
                                  std::int64_t groupCode);
  // Replaces the found contact's name, address and group.
  [[nodiscard]] ledra::Status replaceFound(const std::string& nama, const std::string& alamat,
                                           std::int64_t groupCode);
  [[nodiscard]] ledra::Status commit();
  // Undoes every change, then ends the bulk write. Returns the first failure.
  [[nodiscard]] ledra::Status rollBack();

 private:
  struct Replaced {
    std::int64_t no;
    std::string nama, alamat;
    std::int64_t groupCode;
  };
  bool readByNo(std::int64_t no);

  ledra::FileManager& contacts_;
  std::int64_t nextNo_ = 1;
  std::vector<std::int64_t> added_;
  std::vector<Replaced> replaced_;
};

}  // namespace tirva
