// The contact writes of one import as one batch on CONTACT: all of them are
// kept (commit), or none (rollBack, after a failure or a stop).
//
// begin() starts the bulk write and takes the next CON:NO (highest + 1)
// once: the bulk write holds the file's write lock, so no other process
// takes numbers meanwhile. rollBack() gives the bulk write up through the
// record store's own rollback, as does a commit() that fails; a crash
// before commit() keeps none of it either (the bulk write is never
// committed).
//
// CONTACT must be open through its access object. Qt-free.
#pragma once

#include <cstdint>
#include <string>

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
  // Ends the bulk write keeping every change; when that fails, none.
  [[nodiscard]] ledra::Status commit();
  // Ends the bulk write keeping none of its changes.
  [[nodiscard]] ledra::Status rollBack();

 private:
  ledra::FileManager& contacts_;
  std::int64_t nextNo_ = 1;
};

}  // namespace tirva
