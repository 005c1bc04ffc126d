// Contacts and groups written straight into their record files, for tests
// that need an address book: each call opens the file through its access
// object, adds one record and closes it again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ledra/module.h"

namespace testsupport {

inline void addContact(std::int64_t no, const std::string& nama, const std::string& nomor, std::int64_t grup = 0,
                       const std::string& alamat = "") {
  ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
  ASSERT_EQ(f.open(), 0);
  f.buffer().blank();
  f.buffer().setNumber(ledra::CON::NO, no);
  f.buffer().setText(ledra::CON::NAMA, nama);
  f.buffer().setText(ledra::CON::NO_HANDPHONE, nomor);
  f.buffer().setText(ledra::CON::ALAMAT, alamat);
  f.buffer().setNumber(ledra::CON::KODE_GRUP, grup);
  const ledra::Status added = f.add();
  (void)f.close();
  ASSERT_TRUE(added.ok()) << added.text;
}

inline void addGroup(std::int64_t code, const std::string& nama, const std::string& keterangan = "") {
  ledra::FileManager& f = ledra::access(ledra::FileId::GRUP_KONTAK);
  ASSERT_EQ(f.open(), 0);
  f.buffer().blank();
  f.buffer().setNumber(ledra::GRPKONT::KODE_GRUP, code);
  f.buffer().setText(ledra::GRPKONT::NAMA_GRUP, nama);
  f.buffer().setText(ledra::GRPKONT::KETERANGAN, keterangan);
  const ledra::Status added = f.add();
  (void)f.close();
  ASSERT_TRUE(added.ok()) << added.text;
}

}  // namespace testsupport
