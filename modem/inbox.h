// Reading a PDU-mode message listing (AT+CMGL) and joining concatenated
// parts into whole messages.
//
//   +CMGL: <index>,<stat>,[<alpha>],<length>     one header per message
//   07912618485400F9040B9126...                  its PDU (SMSC field first)
//
// <alpha> may be empty, "" or missing, and may hold commas inside quotes;
// <length> is the TPDU length, which is checked against the PDU: trailing
// junk after it is cut off, a PDU shorter than it is skipped. Entries that
// do not decode, and entries that are not received messages (status
// reports, stored submits), are skipped without losing the others: a status
// report is never taken for a received message.
#pragma once

#include <string>
#include <vector>

namespace smsmodem {

struct ListedPdu {
  int index = 0;
  int stat = 0;    // 0 received unread, 1 received read, 2/3 stored
  int length = 0;  // TPDU length announced by the phone
  std::string hex; // the PDU, trimmed to the announced length
};

struct ListingParse {
  std::vector<ListedPdu> entries;
  std::vector<std::string> skipped;  // one reason per entry left out
  int strayLines = 0;                // lines that belong to no entry (garbage)
};

ListingParse parseCmglPdu(const std::vector<std::string>& lines);

struct InboxMessage {
  std::string timestampRfc;  // "Thu, 25 Mar 2010 22:30:05 +0700"
  std::string phone;
  std::string smsc;
  std::string text;          // 8-bit data: "[Pesan data <n> byte]" (n = its octets)
  std::vector<int> indices;  // storage indices of all parts
  bool unread = false;
  bool flash = false;
};

struct Assembly {
  std::vector<InboxMessage> messages;   // complete messages, in storage order
  std::vector<int> incompleteIndices;   // parts of messages still missing parts
  std::vector<std::string> skipped;     // reasons for entries that did not decode
};

// Decodes the listed PDUs and joins concatenated parts (same sender, same
// reference, same part count). Two long messages of one sender under the
// same reference are kept apart: each part joins the message that still
// lacks its sequence number and whose parts are closest to it in service
// centre time, so a message's indices are exactly its own parts. A message
// lacking a part is not returned as a message; its indices go to
// incompleteIndices (sorted).
Assembly assembleInbox(const std::vector<ListedPdu>& entries);

}  // namespace smsmodem
