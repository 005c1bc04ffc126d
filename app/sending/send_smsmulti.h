// Send_SMSMulti: the composer "Kirim SMS", where the user writes one SMS and
// gathers its recipients from typed numbers (" Ke Nomor : ", "&Tambahkan"),
// single contacts (Insert, the contact picker) and whole groups (F6, the
// group picker). It does not talk to the phone.
//
// Returns the message when the user sent (" &Kirim" or Ctrl+S with "draft"
// unticked and every check passed): its plain text, every recipient in
// order (number, name, address, group), the flash tick and, when
// " Enkripsi SMS" is ticked, the enciphered form; the caller then runs
// SendToRecipients with it. Returns nothing when the user closed it
// (" &Keluar", Esc) or saved a draft; nothing is sent then.
//
// The window stays open with the text when the message cannot be
// enciphered (the reason is shown) or a draft cannot be written (the
// store's error is shown): nothing typed is lost to a failure.
//
// The flash tick starts as it was at the last send from the composer
// (unticked before the first); lastFlashChoice() tells it.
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
#include <optional>
#include <string>
#include <string_view>

#include "cifra/cifra.h"
#include "outgoing_message.h"

namespace tirva {

std::optional<OutgoingMessage> Send_SMSMulti(const std::string& text, const std::string& number,
                                             std::int32_t draftId = 0);

// The flash tick of the last send from the composer. The Draft and Outbox
// tabs' sends use it as well.
bool lastFlashChoice();

// The cipher the composer enciphers with: cifra::ENCRYPTHEX_SMS unless a
// test puts another. Returns the one it replaces.
using ComposerCipher = cifra::Enciphered (*)(std::string_view text, std::string_view keyWord);
ComposerCipher setComposerCipher(ComposerCipher cipher);

// Shown when enciphering fails, before the reason.
inline constexpr const char* kEncryptionFailed = "SMS tidak dapat dienkripsi, SMS tidak dikirim.";

}  // namespace tirva
