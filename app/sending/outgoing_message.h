// OutgoingMessage: one SMS on its way to the phone, handed from where it was
// made (the composer Send_SMSMulti, a Draft or Outbox record, the command
// line) to the sending routine (SendToRecipients, Send_SMS_Command_Line).
// It is a plain value: whoever holds it can read what will be sent, to whom
// and how, and nothing else in the program keeps a copy.
//
// The text is kept as the user wrote it. When it goes enciphered, the
// enciphered form travels beside it: the phone and the Sent Item and Outbox
// records get `sentText()`, while a draft is always written from `text`.
// Qt-free.
#pragma once

#include <string>
#include <vector>

#include "ledra/globals.h"

namespace tirva {

// One recipient, fields as wide as the record fields they come from.
struct Recipient {
  ledra::BoundedText NO_HANDPHONE{15};  // the number
  ledra::BoundedText KONTAK{30};        // contact name or empty
  ledra::BoundedText ALAMAT{40};        // contact address
  ledra::BoundedText NAMA_GRUP{30};     // the contact's group
};

struct OutgoingMessage {
  std::string text;                    // plain, at most 1600 characters (kSmsChars)
  std::vector<Recipient> recipients;   // in sending order
  bool flash = false;                  // sent as a flash SMS
  bool enciphered = false;             // sent as `cipherText`
  std::string cipherText;              // the enciphered form of `text` (hex)
  // Placeholders (#NAMA#, ...) filled per recipient by the window's send;
  // off for a message handed over by the command line, which sends its
  // text as written.
  bool fillPlaceholders = true;

  // What goes to the phone and into Sent Item or Outbox.
  const std::string& sentText() const { return enciphered ? cipherText : text; }
};

}  // namespace tirva
