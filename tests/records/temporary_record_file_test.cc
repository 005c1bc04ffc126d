// A temporary record file's owner names the file's global and removes the
// file with the store's side files when it ends.
#include "ledra/temporary_record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporaryRecordFile, NamesTheGlobalAndRemovesTheFileWithItsSideFiles) {
  testsupport::TempDir tmp("tirva-tmprec");
  const std::string folder = tmp.path().string() + "/";
  ledra::BoundedText name(255);
  std::string path;
  {
    const ledra::TemporaryRecordFile file(name, folder, "gc", 1000000);
    path = file.path();
    EXPECT_EQ(name.value(), path);
    EXPECT_EQ(path.rfind(folder + "gc", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) testsupport::writeFile(path + suffix, "x");
  }
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
  // The name stays in the global after the file is gone.
  EXPECT_EQ(name.value(), path);
}

TEST(TemporaryRecordFile, AFileNeverMadeIsNoError) {
  testsupport::TempDir tmp("tirva-tmprec");
  ledra::BoundedText name(255);
  { const ledra::TemporaryRecordFile file(name, tmp.path().string() + "/", "Qz", 10000); }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
