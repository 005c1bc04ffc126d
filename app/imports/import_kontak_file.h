// The chosen CSV file as the import window and its preview see it before
// reading it: whether it can be read as a contact list at all (a clear
// reason when not), and the encoding and separator told from it, shown in
// the preview.
#pragma once

#include <QString>
#include <optional>

#include "delimo/csv_dialect.h"

namespace tirva {

struct CsvFileCheck {
  delimo::CsvProfile profile;
  std::optional<QString> problem;  // why the file cannot be imported; none when it can
};

// Reads and inspects the file at `path` (used as given).
CsvFileCheck checkCsvFile(const QString& path);

// "Pengodean: UTF-8 (dengan BOM), pemisah kolom: titik koma (;)".
QString csvFormatText(const delimo::CsvProfile& profile);

}  // namespace tirva
