// The remembered header sort: "SortHeader_<n>" = "-INB:TANGGAL,INB:JAM".
#include "framework/sort_memory.h"

#include <QStringList>

#include "ledra/ini_file.h"
#include "ledra/layout.h"

namespace framework {

QString sortEntryName(int controlNumber) { return QStringLiteral("SortHeader_%1").arg(controlNumber); }

// Joins terms with commas and puts a minus before each descending field, so INB:TANGGAL descending
// then INB:JAM ascending gives "-INB:TANGGAL,INB:JAM".
std::string sortText(const std::vector<SortTerm>& terms) {
  std::string s;
  for (const SortTerm& t : terms) {
    if (!s.empty()) s += ',';
    if (t.descending) s += '-';
    s += t.field;
  }
  return s;
}

// Reads text in the form sortText writes. A leading minus means descending, and a plus or no sign
// means ascending. A name matching no declared field is dropped, and the declared field's own
// spelling is kept.
std::vector<SortTerm> parseSortText(const std::string& text, const ledra::FileDecl& decl) {
  std::vector<SortTerm> out;
  for (const QString& part : QString::fromStdString(text).split(QLatin1Char(','))) {
    QString name = part.trimmed();
    bool descending = false;
    if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('+'))) {
      descending = name.startsWith(QLatin1Char('-'));
      name = name.mid(1).trimmed();
    }
    // Field names are matched with the file's prefix, whatever the case.
    const std::string wanted = name.toUpper().toStdString();
    for (const ledra::FieldDecl& f : decl.fields) {
      if (QString::fromStdString(f.name).toUpper().toStdString() == wanted) {
        bool seen = false;
        // A field named twice keeps only its first direction.
        for (const SortTerm& t : out) seen = seen || t.field == f.name;
        if (!seen) out.push_back({f.name, descending});
        break;
      }
    }
  }
  return out;
}

std::vector<SortTerm> loadSort(const ledra::IniFile& ini, const QString& section, int controlNumber,
                               const ledra::FileDecl& decl) {
  // A missing entry gives no terms.
  const auto value = ini.tryGet(section.toStdString(), sortEntryName(controlNumber).toStdString());
  if (!value) return {};
  return parseSortText(*value, decl);
}

bool saveSort(ledra::IniFile& ini, const QString& section, int controlNumber, const std::vector<SortTerm>& terms) {
  const std::string key = sortEntryName(controlNumber).toStdString();
  // An empty order removes the entry instead of storing an empty value, so loading it later finds
  // nothing.
  const ledra::Status s = terms.empty() ? ini.remove(section.toStdString(), key)
                                        : ini.set(section.toStdString(), key, sortText(terms));
  return s.ok();
}

}  // namespace framework
