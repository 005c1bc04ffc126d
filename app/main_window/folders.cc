/*
 * Builds the table of the six folder tabs and the column lists their pages use. Each row gives a
 * tab, its record file, control names, a default order, a column-building function and a
 * sort-memory number. The five message folders share messageColumns, whose field names come from
 * messageFields, while Contact names its fields directly. The column functions run when a page
 * opens, so a flag read from settings reflects them at that moment.
 */
#include "folders.h"

#include <stdexcept>

#include "delivery_reports.h"
#include "message_fields.h"

namespace tirva {
namespace {

using framework::Column;
using framework::Format;
using framework::Lookup;

// "Kontak": the name of the contact whose number is the message's number.
Lookup contactName() { return Lookup{ledra::FileId::CONTACT_ALIAS, "CONALIAS:NO_HANDPHONE", "CONALIAS:NAMA"}; }

// The columns every message folder starts with, then `more`. `dated`: how
// the folder shows its dates.
std::vector<Column> messageColumns(ledra::FileId file, Format dated, std::vector<Column> more = {}) {
  // Field names come from the folder's MessageFields, so the same six leading columns fit every
  // message file.
  const MessageFields& m = messageFields(file);
  std::vector<Column> columns = {
      {.title = QStringLiteral("Index"), .field = m.name(m.id), .format = Format::Number, .widthChars = 6},
      {.title = QStringLiteral("Tanggal"), .field = m.name(m.tanggal), .format = dated, .widthChars = 10},
      {.title = QStringLiteral("Jam"), .field = m.name(m.jam), .format = Format::Time, .widthChars = 8},
      {.title = QStringLiteral("No. Handphone"), .field = m.name(m.noHandphone), .widthChars = 15},
      {.title = QStringLiteral("Kontak"), .field = m.name(m.noHandphone), .widthChars = 20, .lookup = contactName()},
      {.title = QStringLiteral("Pesan"), .field = m.name(m.text), .widthChars = 40},
  };
  // Extra columns are moved in after the shared six, so folder-specific columns always come last.
  for (Column& c : more) columns.push_back(std::move(c));
  return columns;
}

std::vector<Column> contactColumns() {
  // Besides the four visible columns, tipe repeats CON:KODE_GRUP and no holds CON:NO as hidden
  // number columns of width 0.
  return {
      {.title = QStringLiteral("Nama"), .field = "CON:NAMA", .widthChars = 30},
      {.title = QStringLiteral("No. Handphone"), .field = "CON:NO_HANDPHONE", .widthChars = 15},
      {.title = QStringLiteral("Grup"),
       .field = "CON:KODE_GRUP",
       .widthChars = 30,
       .lookup = Lookup{ledra::FileId::GRUP_KONTAK, "GRPKONT:KODE_GRUP", "GRPKONT:NAMA_GRUP"}},
      {.title = QStringLiteral("Alamat"), .field = "CON:ALAMAT", .widthChars = 40},
      {.title = QStringLiteral("tipe"),
       .field = "CON:KODE_GRUP",
       .format = Format::Number,
       .widthChars = 0,
       .hidden = true},
      {.title = QStringLiteral("no"), .field = "CON:NO", .format = Format::Number, .widthChars = 0, .hidden = true},
  };
}

std::vector<Column> inboxColumns() {
  // Inbox shows dates year first and adds the SMS centre and a hidden TD column.
  return messageColumns(
      ledra::FileId::INBOX, Format::DateYMD,
      {{.title = QStringLiteral("SMSC"), .field = "INB:SMSC", .widthChars = 15},
       {.title = QStringLiteral("td"), .field = "INB:TD", .format = Format::Number, .widthChars = 0, .hidden = true}});
}

// Sent Item's "Status": the delivery of the message from LAPORAN_KIRIM
// ("Terkirim", "Menunggu", "Gagal"; empty when no report was asked for).
// Out of sight while reports are not asked for, so the folder looks as it
// always did.
std::vector<Column> sentItemColumns() {
  // Status looks up LAPORAN_KIRIM by matching SITEM:ID against LAPKIR:ID_SENT. Its hidden flag is
  // read each time the columns are built.
  return messageColumns(
      ledra::FileId::SENT_ITEM, Format::DateYMD,
      {{.title = QStringLiteral("Referensi"), .field = "SITEM:MSG_REFERENCE", .widthChars = 0, .hidden = true},
       {.title = QStringLiteral("Status"),
        .field = "SITEM:ID",
        .widthChars = 10,
        .hidden = !deliveryReportsWanted(),
        .lookup = Lookup{ledra::FileId::LAPORAN_KIRIM, "LAPKIR:ID_SENT", "LAPKIR:STATUS_SMS"}}});
}

// Draft, Trash and Outbox add no columns and show dates day first.
std::vector<Column> draftColumns() { return messageColumns(ledra::FileId::DRAFT, Format::DateDMY); }
std::vector<Column> trashColumns() { return messageColumns(ledra::FileId::TRASH, Format::DateDMY); }
std::vector<Column> outboxColumns() { return messageColumns(ledra::FileId::OUTBOX, Format::DateDMY); }

}  // namespace

const std::array<Folder, kFolderTabs>& folders() {
  using ledra::FileId;
  // Built once on the first call. Rows follow the Tab enum order, and the sort numbers run 1 to 6.
  static const std::array<Folder, kFolderTabs> table = {{
      {Tab::Contact, FileId::CONTACT, "TAB_CONTACT", "Contact", "LIST_CONTACT", "COUNT_CONTACT", nullptr, "CON:INAMA",
       contactColumns, 1},
      {Tab::Inbox, FileId::INBOX, "TAB_INBOX", "Inbox", "LIST_INBOX", "COUNT_INBOX", "INB_TEXT", "-INB:ID",
       inboxColumns, 2},
      {Tab::SentItem, FileId::SENT_ITEM, "TAB_SENT_ITEM", "Sent Item", "LIST_SENT_ITEM", "COUNT_SENT_ITEM",
       "SITEM_TEXT", "SITEM:ITANGGAL_JAM", sentItemColumns, 3},
      {Tab::Draft, FileId::DRAFT, "TAB_DRAFT", "Draft", "LIST_DRAFT", "COUNT_DRAFT", "DRF_TEXT", "DRF:ITANGGAL_JAM",
       draftColumns, 4},
      {Tab::Trash, FileId::TRASH, "TAB_TRASH", "Trash", "LIST_TRASH", "COUNT_TRASH", "TRSH_TEXT", "TRSH:ITANGGAL_JAM",
       trashColumns, 5},
      {Tab::Outbox, FileId::OUTBOX, "TAB_OUTBOX", "Outbox", "LIST_OUTBOX", "COUNT_OUTBOX", "OUTB_TEXT",
       "OUTB:ITANGGAL_JAM", outboxColumns, 6},
  }};
  return table;
}

// A linear search over the six rows; Tab::Terminal matches none and throws.
const Folder& folder(Tab tab) {
  for (const Folder& f : folders())
    if (f.tab == tab) return f;
  throw std::out_of_range("the Terminal tab is no folder");
}

// Throws like folder() for Tab::Terminal.
ledra::FileId folderFile(Tab tab) { return folder(tab).file; }

}  // namespace tirva
