// The component's log: secrets masked, rows counted and trimmed, file mode.
#include "component_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace smsmodem {
namespace {
namespace fs = std::filesystem;

// Everything after the '=' of a PIN, password, lock or SIM-access command is replaced by ****, up
// to a ';' outside quotes or the end of the line; blanks before '=' are kept and those after it
// are dropped; queries with '?', already masked text and unrelated commands pass through
// unchanged.
TEST(MaskSecrets, PinsAndPasswordsNeverShow) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"AT+CPIN=\"1234\" -> OK", "AT+CPIN=**** -> OK"},
      {"at+cpin=1234\r\nOK", "at+cpin=****\r\nOK"},
      {"AT+CPIN=\"12345678\",\"4321\"", "AT+CPIN=****"},
      {"AT+CLCK=\"SC\",0,\"1234\";+CMEE=1", "AT+CLCK=****;+CMEE=1"},
      {"AT+CPWD=\"SC\",\"1111\",\"2222\"", "AT+CPWD=****"},
      {"AT+CPIN? -> +CPIN: SIM PIN", "AT+CPIN? -> +CPIN: SIM PIN"},
      {"AT+CPIN=\"12 34\" -> ERROR", "AT+CPIN=**** -> ERROR"},
      {"AT+CSQ", "AT+CSQ"},
      // Blanks anywhere, any letter case, vendor prefixes.
      {"AT+CPIN =4321", "AT+CPIN =****"},
      {"AT+CPIN= 4321", "AT+CPIN=****"},
      {"AT+CPIN=12 34", "AT+CPIN=****"},
      {"AT+CPWD = \"SC\",\"4321\",\"9999\"", "AT+CPWD =****"},
      {"AT+CLCK=\"SC\",0,\"4321\"", "AT+CLCK=****"},
      {"at + cpin = \"4321\"", "at + cpin =****"},
      {"AT^CPIN=\"4321\"", "AT^CPIN=****"},
      {"AT^cpin=\"PUK\",\"12345678\",\"4321\"\r\nOK", "AT^cpin=****\r\nOK"},
      {"AT*EPIN=\"4321\"", "AT*EPIN=****"},
      {"AT+CPIN2=8765", "AT+CPIN2=****"},
      {"AT+CSIM=18,\"0020000108313233340000FFFF\"", "AT+CSIM=****"},
      {"AT+CSQ;+CPIN=\"4321\";+CREG?", "AT+CSQ;+CPIN=****;+CREG?"},
      {"AT+CPIN=\"12;34\";+CREG?", "AT+CPIN=****;+CREG?"},
      {"AT+CPINR=\"SIM PIN\"", "AT+CPINR=****"},
      {"the phone did not answer AT+CPIN=**** in time", "the phone did not answer AT+CPIN=**** in time"},
      {"AT+CLCK? -> +CLCK: 0", "AT+CLCK? -> +CLCK: 0"},
      {"AT+CMGS=25", "AT+CMGS=25"},
  };
  // Streaming c.in names the input that failed.
  for (const auto& c : cases) EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

// Type 1 writes events only, type 2 also writes AT traffic, and type 0 writes nothing.
TEST(ComponentLog, RowsTypesAndTrimming) {
  // The process id keeps runs apart; the "new" folder does not exist yet, so setFolder is expected
  // to create it.
  const fs::path dir = fs::temp_directory_path() / ("tirva-log-" + std::to_string(::getpid())) / "new";
  ComponentLog log;
  EXPECT_EQ(log.rows(), 0);
  // keepLast fails while no folder is set.
  EXPECT_FALSE(log.keepLast(10).ok());
  ASSERT_TRUE(log.setFolder(dir.string()).ok());
  log.setType(1);
  log.event("one");
  log.traffic("AT -> OK");  // type 1 keeps AT traffic out
  EXPECT_EQ(log.rows(), 1);
  log.setType(2);
  for (int i = 0; i < 9; ++i) log.traffic("AT+CPIN=\"0000\"\r\nline " + std::to_string(i));
  // One event plus nine traffic rows gives 10.
  EXPECT_EQ(log.rows(), 10);
  log.setType(0);
  log.event("not written");
  EXPECT_EQ(log.rows(), 10);
  ASSERT_TRUE(log.keepLast(3).ok());
  EXPECT_EQ(log.rows(), 3);
  std::ifstream in(dir / ComponentLog::kFileName);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("line 8"), std::string::npos);
  EXPECT_EQ(all.find("line 5"), std::string::npos);
  // The PIN is masked before it is written, and CR LF is stored as the escaped text \r\n, so each
  // traffic entry stays one row.
  EXPECT_EQ(all.find("0000"), std::string::npos);
  EXPECT_NE(all.find("\\r\\n"), std::string::npos);
  // The log file must give no permission to the group.
  EXPECT_EQ((fs::status(dir / ComponentLog::kFileName).permissions() & fs::perms::group_all),
            fs::perms::none);
  // Removes the per-process folder, not only "new".
  fs::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace smsmodem
