// VUOSVERSION, VUCOMPUTERNAME and the memory figures.
#include <sys/sysinfo.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "halvo/sysinfo.h"

namespace halvo {
namespace {

// A "Name:   12345 kB" line of /proc/meminfo in bytes; -1 when missing.
std::int64_t meminfo(const std::string& name) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    long long kib = -1;
    if (fields >> kib && kib >= 0) return static_cast<std::int64_t>(kib) * 1024;
    return -1;
  }
  return -1;
}

}  // namespace

// The codes name Windows releases; none applies here.
std::int32_t VUOSVERSION() { return 0; }

std::string VUCOMPUTERNAME() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::int64_t VUMEMORYTOTAL() {
  if (std::int64_t bytes = meminfo("MemTotal"); bytes >= 0) return bytes;
  struct sysinfo si{};
  if (sysinfo(&si) != 0) return 0;
  return static_cast<std::int64_t>(si.totalram) * si.mem_unit;
}

std::int64_t VUMEMORYFREE() {
  // MemAvailable counts reclaimable cache, which "free" alone does not;
  // kernels before 3.14 lack it, and sysinfo() then gives free + buffers.
  if (std::int64_t bytes = meminfo("MemAvailable"); bytes >= 0) return bytes;
  struct sysinfo si{};
  if (sysinfo(&si) != 0) return 0;
  return (static_cast<std::int64_t>(si.freeram) + static_cast<std::int64_t>(si.bufferram)) * si.mem_unit;
}

}  // namespace halvo
