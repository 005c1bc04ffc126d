// The configuration store: settings as key/value records in CONFIG
// ("config.dat"), opened through its access object for each call and closed
// again, so no state is kept between calls.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "text/ascii.h"
#include "fenum/config.h"
#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/record_errors.h"
#include "text/utf8.h"

namespace fenum {
namespace {

constexpr std::size_t kKeyChars = 20;     // CONF:ID_CON
constexpr std::size_t kValueChars = 254;  // CONF:ID_VALUE

// Every key of the table fits CONF:ID_CON and names one setting only.
constexpr bool keyTableSound() {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (kSettings[i]->key.empty() || kSettings[i]->key.size() > kKeyChars) return false;
    for (std::size_t j = i + 1; j < kSettings.size(); ++j)
      if (kSettings[i]->key == kSettings[j]->key) return false;
  }
  return true;
}
static_assert(keyTableSound());

// The working key: cut to the field's width, then trimmed of blanks only (a
// key is a field's text, and field texts are padded with blanks). Positioning by the
// trimmed key is what lets " PWD " find the record of "PWD" (a leading blank
// would otherwise sort before every letter and land on another record).
std::string workingKey(std::string_view key) {
  return std::string(::text::trim(text::cutToChars(key, kKeyChars), ::text::kBlank));
}

// A missing "config.dat" ends the program with the access layer's fatal
// open error. The layer names files by their label ("CONFIG"), which tells
// the user nothing about what is missing or where; the same error is reported
// here first with the full path of the file instead. Returns false when the
// file is missing.
bool configPresent(ledra::FileManager& config) {
  std::error_code ec;
  const std::filesystem::path name = config.fileName();
  if (std::filesystem::exists(name, ec) || ec) return true;  // anything else is the layer's to report
  std::filesystem::path shown = std::filesystem::absolute(name, ec);
  if (ec) shown = name;
  ledra::ErrorClass& errors = config.errors() ? *config.errors() : ledra::globalErrors();
  errors.setError(ledra::kFileNotFound, ledra::errorText(ledra::kFileNotFound));
  errors.setFileError(0, "");
  (void)errors.throwFile(26, shown.string());
  return false;
}

// Counts one use of CONFIG and opens it; false (nothing left open) when the
// file is missing or the access layer refused it - the layer has reported
// why.
bool openConfig(ledra::FileManager& config) {
  if (!configPresent(config)) return false;
  if (config.open() != 0) return false;
  if (config.useFile() != 0) {
    (void)config.close();
    return false;
  }
  return true;
}

// Positions CONF:PRIMARY at `key` and reads the record there into the
// buffer; true when it is the record of `key` (exact, case-sensitive compare
// of the trimmed keys: the key's index ignores letter case, so "pwd" would
// otherwise find "PWD", and a neighbour such as "PWDX" must not count).
bool locate(ledra::FileManager& config, const std::string& key) {
  ledra::RecordBuffer& rec = config.buffer();
  rec.setText(ledra::CONF::ID_CON, key);
  (void)config.positionKeyValue(ledra::CONF::PRIMARY);
  rec.blank();
  if (!config.next().ok()) return false;  // end of file: nothing there
  return ::text::trim(rec.textRef(ledra::CONF::ID_CON), ::text::kBlank) == key;
}

std::string workingFolder() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : cwd;
}

}  // namespace

std::int64_t storedNumber(std::string_view text) {
  text = ::text::trim(text, ::text::kBlank);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

std::string GET_KONFIGURASI(std::string_view key) {
  const std::string workKey = workingKey(key);
  ledra::FileManager& config = ledra::access(ledra::FileId::CONFIG);
  if (!openConfig(config)) return {};
  std::string result;
  if (locate(config, workKey)) result = config.buffer().text(ledra::CONF::ID_VALUE);
  (void)config.close();
  return result;
}

ledra::Status UPDATE_KONFIGURASI(std::string_view value, std::string_view key) {
  const std::string workKey = workingKey(key);
  const std::string_view workValue = text::cutToChars(value, kValueChars);
  ledra::FileManager& config = ledra::access(ledra::FileId::CONFIG);
  if (!openConfig(config)) return ledra::Status::Error(ledra::kFileNotOpen, ledra::errorText(ledra::kFileNotOpen));
  // One transaction: the lookup and the write see the same file, and the
  // commit makes the change durable before the call returns; a failed write
  // or commit keeps nothing of it.
  ledra::Status s = config.beginBatch();
  if (s.ok()) {
    ledra::RecordBuffer& rec = config.buffer();
    if (locate(config, workKey)) {
      rec.setText(ledra::CONF::ID_VALUE, workValue);
      s = config.change();
    } else {
      rec.blank();
      rec.setText(ledra::CONF::ID_CON, workKey);
      rec.setText(ledra::CONF::ID_VALUE, workValue);
      s = config.add();
    }
  }
  if (s.ok()) s = config.flush();
  if (!s.ok()) (void)config.rollback();
  (void)config.close();
  return s;
}

void setGlobal(const Setting& setting, std::string_view value) {
  struct Assign {
    std::string_view value;
    void operator()(std::monostate) const {}
    void operator()(ledra::BoundedText* text) const { *text = value; }
    void operator()(std::int32_t* n) const {
      const std::int64_t v = storedNumber(value);
      *n = v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : 0;
    }
    // A byte keeps the low 8 bits of a larger number.
    void operator()(std::uint8_t* n) const { *n = static_cast<std::uint8_t>(storedNumber(value) & 0xFF); }
  };
  std::visit(Assign{value}, setting.global);
}

void FILL_GLOBAL_VARIABEL() {
  for (const Setting* setting : kSettings)
    if (setting->filledAtLoad) setGlobal(*setting, GET_KONFIGURASI(*setting));
  namespace glo = ledra::glo;
  glo::LOG_PROGRAM = workingFolder() + "/tirva.log";
  glo::AKTIFITAS = 0;
  glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
  glo::ISCONNECTED = 0;
}

}  // namespace fenum
