// Send_SMSMulti: the composer "Kirim SMS", where the user writes one SMS and
// gathers its recipients from typed numbers (" Ke Nomor : ", "&Tambahkan"),
// single contacts (Insert, the contact picker) and whole groups (F6, the
// group picker). It does not talk to the phone.
//
// Returns true when the user sent (" &Kirim" or Ctrl+S with "draft"
// unticked and every check passed), after it has filled GLO:QHANDPHONE
// (number, name, address, group of every recipient, in order),
// GLO:SENDASFLASHSMS and GLO:SMS_PESAN (enciphered when " Enkripsi SMS" is
// ticked); the caller then runs SendToRecipients. Returns false when the
// user closed it (" &Keluar", Esc) or saved a draft; nothing is sent then.
//
// `text` and `number` fill the window (either may be empty). `draftId` is
// the DRF:ID of the draft opened with "&Edit SMS", 0 otherwise: a draft
// opened so is rewritten in place when saved again, and its number "Multi"
// brings back every recipient of that draft. Any other draft the user saves
// is a new one.
//
// Beside "n karakter" the window shows how many SMS the text costs
// (sms_parts.h). Opens CONTACT, DRAFT, DRAFT_MULTI and GRUP_KONTAK for its
// life. F1 opens the help page "Kirim_SMS.htm".
#pragma once

#include <cstdint>
#include <string>

namespace tirva {

bool Send_SMSMulti(const std::string& text, const std::string& number, std::int32_t draftId = 0);

}  // namespace tirva
