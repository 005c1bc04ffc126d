// SMS_Contact: the window "SMS Contact - <number>, <name>" with the SMS of
// one contact, newest first: the sent ones on the tab " Sent Item " (from
// the private copy SENT_ITEM_TMP) and the received ones on the tab
// " Inbox " (from INBOX_TMP). " &Detil ", a double click or Enter opens the
// selected SMS in DETIL_SMS; Esc closes the window.
//
// The caller fills the two copies first (copyContactMessages), with
// GLO:SENT_ITEM_TMP and GLO:INBOX_TMP naming them, and removes them
// afterwards (removeContactMessages).
#pragma once

#include <cstdint>
#include <string>

#include "ledra/record_errors.h"

namespace tirva {

// `number` is kept to 20 characters, `name` to 40; `contactNo` is CON:NO.
void SMS_Contact(const std::string& number, const std::string& name, std::int64_t contactNo);

// Empties SENT_ITEM_TMP and INBOX_TMP and copies into them, whole and in one
// batch each, the records of SENT_ITEM and INBOX read through their
// INO_HANDPHONE keys from `number` on, for as long as the record's number
// and `number` are the same (blanks around both ignored). SENT_ITEM and
// INBOX must be open. A number written another way ("08..." for
// "+628...") is another number.
ledra::Status copyContactMessages(const std::string& number);

// Removes the two copies from the disk (they are closed by then).
void removeContactMessages();

}  // namespace tirva
