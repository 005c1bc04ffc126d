// CARI_KONTAK and CARI_GRUP: the two picker windows, as tables.
#include "quira/pickers.h"

namespace quira {
namespace {

using framework::Column;
using framework::Format;

// A visible text column of `width` characters.
Column text(const char* title, std::string field, int width) {
  return {.title = QString::fromUtf8(title), .field = std::move(field), .widthChars = width};
}
// A number column that is carried with each row but is hidden and has no width.
Column hiddenNumber(const char* title, std::string field) {
  return {.title = QString::fromUtf8(title), .field = std::move(field), .format = Format::Number, .widthChars = 0,
          .hidden = true};
}

}  // namespace

// The contact picker lists name, number and address, plus the hidden CON:NO. It offers two search
// entries: by name through CON:INAMA (30 characters) and by number through CON:INO_HANDPHONE (15
// characters).
framework::PickerSpec contactPickerSpec() {
  return {ledra::FileId::CONTACT,
          "CARI_KONTAK",
          QStringLiteral("Mencari Kontak......."),
          {text("Nama", "CON:NAMA", 30), text("No. Handphone", "CON:NO_HANDPHONE", 15),
           text("Alamat", "CON:ALAMAT", 40), hiddenNumber("no", "CON:NO")},
          {{QStringLiteral(" &Nama"), "CON:NAMA", "CON:NAMA", QStringLiteral("CON:INAMA"), 30},
           {QStringLiteral(" &No. Handphone"), "CON:NO_HANDPHONE", "CON:NO_HANDPHONE",
            QStringLiteral("CON:INO_HANDPHONE"), 15}},
          "CON:NO",
          QStringLiteral("Kontak.htm")};
}

// The group picker lists name, description and the hidden group code. It offers one search entry
// by group name through GRPKONT:INAMA_GRUP.
framework::PickerSpec groupPickerSpec() {
  return {ledra::FileId::GRUP_KONTAK,
          "CARI_GRUP",
          QStringLiteral("Mencari Grup......."),
          {text("Grup", "GRPKONT:NAMA_GRUP", 30), text("Keterangan", "GRPKONT:KETERANGAN", 100),
           hiddenNumber("kode grup", "GRPKONT:KODE_GRUP")},
          {{QStringLiteral(" Deskripsi"), "GRPKONT:NAMA_GRUP", "GRPKONT:NAMA_GRUP", QStringLiteral("GRPKONT:INAMA_GRUP"),
            30}},
          "GRPKONT:KODE_GRUP",
          QStringLiteral("Grup.htm")};
}

// Returns whatever runPicker answers for the contact picker.
std::int32_t CARI_KONTAK() { return framework::runPicker(contactPickerSpec(), QStringLiteral("CARI_KONTAK")); }

std::int32_t CARI_GRUP() { return framework::runPicker(groupPickerSpec(), QStringLiteral("CARI_GRUP")); }

}  // namespace quira
