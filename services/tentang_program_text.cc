// The system text of the about window.
#include <string>

#include "fenum/windows.h"
#include "halvo/sysinfo.h"

namespace fenum {

namespace {

// Operating-system lines by the version code VUOSVERSION reports. The codes
// name Windows releases; on Linux the code is 0 and no line is written.
const char* osLine(std::int32_t code) {
  switch (code) {
    case 31: return "Sistem Operasi : Windows 3.1";
    case 95: return "Sistem Operasi : Windows 95";
    case 98: return "Sistem Operasi : Windows 98";
    case 99: return "Sistem Operasi : Windows 98 Second Edition";
    case 100: return "Sistem Operasi : Windows ME";
    case 350: return "Sistem Operasi : Windows NT 3.5";
    case 400: return "Sistem Operasi : Windows NT 4";
    case 500: return "Sistem Operasi : Windows 2000";
    case 510: return "Sistem Operasi : Windows XP";
    case 520: return "Sistem Operasi : Windows Server 2003";
    case 600: return "Sistem Operasi : Windows Vista";
    default: return nullptr;
  }
}

}  // namespace

std::string groupThousands(std::int64_t n) {
  // Work on the magnitude as unsigned, so that the most negative value has
  // no overflow.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string aboutSystemText(std::int32_t osVersion, std::string_view computerName, std::int64_t memoryTotal,
                            std::int64_t memoryFree) {
  std::string out;
  if (const char* line = osLine(osVersion)) out.append(line).append("\r\n");
  out.append("Nama Komputer : ").append(computerName).append("\r\n");
  out.append("Total RAM : ").append(groupThousands(memoryTotal)).append(" Byte(s)\r\n");
  out.append("RAM tersedia : ").append(groupThousands(memoryFree)).append(" Byte(s)");
  return out;
}

std::string aboutSystemText() {
  return aboutSystemText(halvo::VUOSVERSION(), halvo::VUCOMPUTERNAME(), halvo::VUMEMORYTOTAL(),
                         halvo::VUMEMORYFREE());
}

}  // namespace fenum
