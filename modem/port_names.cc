/*
 * Turns a configured port name into a device path. resolvePortName decides between a literal path,
 * a COMn name and a bare device name. For COMn it first looks the name up in the INI file through
 * iniValue, then falls back to counting devices through listSerialDevices, which orders numbered
 * devices via numbered. Devices are deduplicated by canonical target, so a by-id link and the node
 * it points to take one COM number. A failure leaves the path empty and sets the error.
 */
#include "port_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "text/ascii.h"

namespace smsmodem {
namespace fs = std::filesystem;
namespace {

// Devices named <stem><number> in numeric order (ttyUSB2 before ttyUSB10).
std::vector<std::string> numbered(const std::string& devRoot, const std::string& stem) {
  // Number and path pairs sort numerically, then by path: ttyUSB2 (2) comes before ttyUSB10 (10),
  // which plain text order would reverse.
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  // The error_code form yields no entries for a missing or unreadable root instead of throwing.
  for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string digits = name.substr(stem.size());
    // At least one digit follows the stem, and at most six, so stol cannot overflow; a name such
    // as ttyUSB0x is left out.
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
    found.emplace_back(std::stol(digits), entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

}  // namespace

// Reads line by line. A header switches inSection on only when its trimmed name matches, and a
// header without ']' switches it off. The first matching key wins. Example: "[ports]" then "COM1 =
// /dev/ttyUSB0" with section "Ports" and key "com1" gives "/dev/ttyUSB0".
std::string iniValue(std::string_view iniText, std::string_view section, std::string_view key) {
  std::istringstream in{std::string(iniText)};
  std::string raw;
  bool inSection = false;
  while (std::getline(in, raw)) {
    std::string_view line = text::trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      inSection = close != std::string_view::npos && text::equalsNoCase(text::trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The value is trimmed, so "COM1=" returns empty, the same as a missing key.
    if (text::equalsNoCase(text::trim(line.substr(0, eq)), key)) return std::string(text::trim(line.substr(eq + 1)));
  }
  return {};
}

std::vector<std::string> listSerialDevices(const std::string& devRoot) {
  std::vector<std::string> out;
  std::set<std::string> seen;  // canonical targets, so a by-id link and its ttyUSB count once
  auto add = [&](const std::string& path) {
    std::error_code ec;
    const std::string target = fs::weakly_canonical(path, ec).string();
    // The first name seen for a device is the one listed, so a device with a by-id link appears
    // under its link, not its ttyUSB name.
    if (seen.insert(ec ? path : target).second) out.push_back(path);
  };
  std::vector<std::string> byId;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(devRoot + "/serial/by-id", ec))
    byId.push_back(entry.path().string());
  std::sort(byId.begin(), byId.end());
  for (const auto& p : byId) add(p);
  for (const char* stem : {"ttyUSB", "ttyACM", "ttyS"})
    for (const auto& p : numbered(devRoot, stem)) add(p);
  return out;
}

ResolvedPort resolvePortName(std::string_view name, const std::string& iniFile,
                             const std::string& devRoot) {
  ResolvedPort r;
  name = text::trim(name);
  if (name.empty()) {
    r.error = ModemError::make(kNoPortConfigured, "no port name given");
    return r;
  }
  if (name.find('/') != std::string_view::npos) {
    r.path = std::string(name);
    return r;
  }
  // COM means "COM" in any case followed by one to six digits, as in "com12". "COM" alone or
  // "COMA" falls through to a name under devRoot.
  const bool com = name.size() > 3 && text::equalsNoCase(name.substr(0, 3), "COM") &&
                   std::all_of(name.begin() + 3, name.end(), ::isdigit) && name.size() <= 9;
  if (!com) {
    r.path = devRoot + "/" + std::string(name);
    return r;
  }
  // An unreadable INI file or a missing entry falls through to counting devices.
  std::ifstream ini(iniFile);
  if (ini) {
    std::stringstream text;
    text << ini.rdbuf();
    std::string mapped = iniValue(text.str(), "Ports", name);
    if (!mapped.empty()) {
      r.path = std::move(mapped);
      return r;
    }
  }
  // This cannot overflow because there are at most six digits. COM0 gives 0 and fails below; COM3
  // with two devices found also fails.
  const long n = std::stol(std::string(name.substr(3)));
  const auto devices = listSerialDevices(devRoot);
  if (n < 1 || static_cast<std::size_t>(n) > devices.size()) {
    r.error = ModemError::make(
        kPortOpenFailed,
        std::string(name) + " is not mapped in [Ports] of Tirva.INI and only " +
            std::to_string(devices.size()) + " serial device(s) were found");
    return r;
  }
  // COMn counts from 1, so COM1 is devices[0].
  r.path = devices[static_cast<std::size_t>(n - 1)];
  return r;
}

}  // namespace smsmodem
