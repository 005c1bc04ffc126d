// The program run in-process: the program folder is settled, the modules
// start with the one error reporter and the settings object on
// "Tirva.INI", the road is chosen, and the modules stop again.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_line.h"
#include "fenum/module.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "quira/module.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace tirva {
namespace {

TEST(ProgramRun, StartsAndStopsTheModulesAroundTheRoad) {
  testsupport::TempDir tmp("tirva-run");
  const fs::path before = fs::current_path();
  const std::string home = tmp / "home";
  ::setenv("TIRVA_HOME", home.c_str(), 1);
  ASSERT_FALSE(ledra::started());

  char prog[] = "tirva", word[] = "hello";
  char* argv[] = {prog, word, nullptr};
  const int code = runProgram(2, argv);
  fs::current_path(before);
  ::unsetenv("TIRVA_HOME");

  EXPECT_EQ(code, kExitNotSend);
  EXPECT_TRUE(fs::is_directory(home + "/data"));
  EXPECT_EQ(ledra::glo::APPPATH, home);
  // One error reporter and one settings object for every module.
  EXPECT_NE(&ledra::globalErrors(), &ledra::ownErrors());
  EXPECT_EQ(&fenum::errors(), &ledra::globalErrors());
  EXPECT_EQ(&quira::errors(), &ledra::globalErrors());
  ASSERT_NE(ledra::iniObject(), nullptr);
  EXPECT_EQ(ledra::iniObject()->path(), home + "/Tirva.INI");
  EXPECT_EQ(&fenum::ini(), ledra::iniObject());
  EXPECT_EQ(&quira::ini(), ledra::iniObject());
  EXPECT_TRUE(ledra::started() && ledra::stopped());
  EXPECT_TRUE(fenum::started() && fenum::stopped());
  EXPECT_TRUE(quira::started() && quira::stopped());
}

}  // namespace
}  // namespace tirva
