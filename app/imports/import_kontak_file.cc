/*
 * Decides whether a chosen file can be imported as a contact CSV, and turns the file's detected
 * profile into a short Indonesian format text. checkCsvFile first checks the path length against
 * the width of the CONTACT_CSV global. It then lets the delimo inspector read the file and maps
 * its status and file kind to at most one message. csvFormatText and its two helpers only name
 * what the inspector found.
 */
#include "import_kontak_file.h"

#include "ledra/globals.h"

namespace tirva {
namespace {

// Passed to the inspector as the number of columns a contact row is expected to have.
constexpr std::size_t kCsvFields = 3;  // Nama, Alamat, No HP

QString encodingName(const delimo::CsvProfile& p) {
  switch (p.encoding) {
    case delimo::TextEncoding::Windows1252: return QStringLiteral("Windows-1252");
    case delimo::TextEncoding::Utf16Le: return QStringLiteral("UTF-16 LE");
    case delimo::TextEncoding::Utf16Be: return QStringLiteral("UTF-16 BE");
    // UTF-8 and any value this switch does not name both fall through to the UTF-8 text below.
    case delimo::TextEncoding::Utf8: break;
  }
  return QStringLiteral("UTF-8");
}

QString separatorName(char delimiter) {
  if (delimiter == ';') return QStringLiteral("titik koma (;)");
  if (delimiter == '\t') return QStringLiteral("tab");
  // Any separator other than a semicolon or a tab is named as a comma.
  return QStringLiteral("koma (,)");
}

}  // namespace

CsvFileCheck checkCsvFile(const QString& path) {
  CsvFileCheck check;
  const std::string name = path.toStdString();
  // The record layer opens the file by a global of limited width; a longer
  // path would be cut and name another file.
  if (static_cast<std::size_t>(path.size()) > ledra::glo::CONTACT_CSV.maxChars()) {
    check.problem = QStringLiteral("Letak file CSV terlalu panjang (lebih dari %1 karakter):\n%2\n"
                                   "Pindahkan file ke folder dengan nama yang lebih pendek.")
                        .arg(ledra::glo::CONTACT_CSV.maxChars())
                        .arg(path);
    // Returned before the file is read, so the profile stays default-built and only the problem is
    // set.
    return check;
  }
  check.profile = delimo::inspectCsvFile(name, kCsvFields);
  const delimo::CsvProfile& p = check.profile;
  // Only the first matching case sets a problem: the read status first, then the kind of content.
  // A readable text file leaves problem empty. Two status codes get their own wording, and every
  // other failure shows the inspector's text.
  if (p.status.code == 2) {
    check.problem = QStringLiteral("File CSV tidak ditemukan:\n%1").arg(path);
  } else if (p.status.code == 5) {
    check.problem = QStringLiteral("File CSV tidak dapat dibaca (bukan file, atau tidak ada izin membacanya):\n%1")
                        .arg(path);
  } else if (!p.status.ok()) {
    check.problem = QStringLiteral("File CSV tidak dapat dibaca:\n%1\n%2")
                        .arg(path, QString::fromStdString(p.status.text));
  } else if (p.kind == delimo::FileKind::Spreadsheet) {
    check.problem = QStringLiteral("File ini adalah file spreadsheet (Excel atau LibreOffice), bukan file CSV:\n%1\n"
                                   "Simpan dulu sebagai CSV dari program spreadsheet tersebut, lalu import file "
                                   "CSV-nya.")
                        .arg(path);
  } else if (p.kind == delimo::FileKind::Binary) {
    check.problem = QStringLiteral("File ini bukan file teks, sehingga tidak dapat dibaca sebagai CSV:\n%1").arg(path);
  }
  return check;
}

QString csvFormatText(const delimo::CsvProfile& profile) {
  QString encoding = encodingName(profile);
  if (profile.byteOrderMark) encoding += QStringLiteral(" (dengan BOM)");
  return QStringLiteral("Pengodean: %1, pemisah kolom: %2").arg(encoding, separatorName(profile.delimiter));
}

}  // namespace tirva
