// Import_Kontak_Handphone: the dialog "Import Kontak Dari Handphone" (File
// -> "Import Kontak Dari Handphone"). " Ambil dan Tambahkan" tests the
// connection, reads the phone's phone books (SIM and phone memory) and adds
// their entries to CONTACT as new contacts, showing its progress, then how
// many were added and skipped (import_kontak_phone_book.h). A phone without
// a phone book, and a phone that stops answering, are told clearly; CONTACT
// is then left as it was. The window stays open.
#pragma once

namespace tirva {

class PhoneConnection;

// `phone` is the main window's component connection.
void Import_Kontak_Handphone(PhoneConnection& phone);

}  // namespace tirva
