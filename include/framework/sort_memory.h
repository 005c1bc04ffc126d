// The remembered header sort of a list, kept in an INI file.
//
// Entry "SortHeader_" + the list's control number in the window's section
// (section "Window_Utama", entry "SortHeader_3" in "Tirva.INI"). The value is
// the sort's field names, comma-separated, each preceded by "-" when
// descending: "-INB:TANGGAL,-INB:JAM". Reading also accepts a leading "+"
// (ascending) and blanks around names; names are compared without regard to
// letter case; names that are not fields of the file are skipped.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "framework/record_list_model.h"

namespace ledra {
class IniFile;
struct FileDecl;
}  // namespace ledra

namespace framework {

// "SortHeader_" + controlNumber.
QString sortEntryName(int controlNumber);
// The value text of an order, and an order from a value text (fields of
// `decl` only, spelled as declared).
std::string sortText(const std::vector<SortTerm>& terms);
std::vector<SortTerm> parseSortText(const std::string& text, const ledra::FileDecl& decl);

// Reads the remembered order (empty when none or nothing valid).
std::vector<SortTerm> loadSort(const ledra::IniFile& ini, const QString& section, int controlNumber,
                               const ledra::FileDecl& decl);
// Writes the order; an empty order removes the entry. Returns false when the
// INI file could not be written (the list keeps working).
bool saveSort(ledra::IniFile& ini, const QString& section, int controlNumber, const std::vector<SortTerm>& terms);

}  // namespace framework
