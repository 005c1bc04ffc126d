/*
 * Builds random names for temporary record files and deletes such a file together with its side
 * files.
 */
#include "temporary_names.h"

#include <filesystem>
#include <random>

#include "halvo/sysinfo.h"

namespace tirva {

std::string temporaryName(const char* prefix) {
  // Seeded once per process, so later calls continue one sequence.
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> number(1, 1000000);
  return halvo::VUTEMPPATH() + prefix + std::to_string(number(random)) + ".tmp";
}

}  // namespace tirva

namespace tirva {

void removeTemporaryFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  // Errors are ignored, so a missing side file never stops the others' removal.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ignored);
}

}  // namespace tirva
