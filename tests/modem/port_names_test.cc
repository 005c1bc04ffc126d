// Port names: COMn through [Ports] of Tirva.INI, else the n-th serial device;
// paths as they stand; open errors with the system's reason.
#include "port_names.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "serial_port.h"

namespace smsmodem {
namespace {
namespace fs = std::filesystem;

// Each test gets its own tree under the temp directory, named by process id. The tree holds a fake
// dev folder of plain files named like serial devices, a by-id symlink and an INI file, so port
// resolution never reads the real system.
class PortNames : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tirva-ports-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "dev" / "serial" / "by-id");
    // ttyUSB10 and ttyUSB2 check that devices are ordered by number rather than as text. ttyUSBx
    // has no number, and the COM2 to COM5 expectations never reach it.
    for (const char* n : {"ttyS0", "ttyS1", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSBx"})
      std::ofstream(root_ / "dev" / n).put('\n');
    // The link points at ttyUSB2, so that device is counted once, through the link, and its plain
    // entry is skipped.
    fs::create_symlink(root_ / "dev" / "ttyUSB2", root_ / "dev" / "serial" / "by-id" / "usb-Huawei-if00");
    // A COM1 key under [Settings] must be ignored. The wanted entry sits under "[ports]" with a
    // padded lower-case key, so the expected "/dev/ttyUSB7" shows that section and key match
    // regardless of case and the value is trimmed.
    std::ofstream(root_ / "Tirva.INI") << "[Settings]\nCOM1=/wrong\n\n[ports]\n com1 = /dev/ttyUSB7 \n";
  }
  void TearDown() override { fs::remove_all(root_); }
  // Points resolution at the fixture's INI and dev folder instead of the system ones.
  ResolvedPort resolve(const std::string& name) {
    return resolvePortName(name, (root_ / "Tirva.INI").string(), (root_ / "dev").string());
  }
  fs::path root_;
};

TEST_F(PortNames, IniEntryWins) {
  // Without the INI entry, COM1 would be the first counted device. The mapped path is returned as
  // written, not rooted under the fake dev folder and not checked to exist.
  EXPECT_EQ(resolve("COM1").path, "/dev/ttyUSB7");
}

TEST_F(PortNames, UnmappedComCountsSerialDevices) {
  const std::string dev = (root_ / "dev").string();
  // by-id link first (its ttyUSB2 is not counted again), then ttyUSB*, ttyACM*, ttyS* in number order.
  EXPECT_EQ(resolve("COM2").path, dev + "/ttyUSB10");
  EXPECT_EQ(resolve("COM3").path, dev + "/ttyACM0");
  EXPECT_EQ(resolve("COM4").path, dev + "/ttyS0");
  EXPECT_EQ(resolve("COM5").path, dev + "/ttyS1");
  // Five devices are counted (the by-id link, ttyUSB10, ttyACM0, ttyS0, ttyS1), so COM9 has no
  // device: the path is empty and the error text names the count.
  ResolvedPort none = resolve("COM9");
  EXPECT_TRUE(none.path.empty());
  EXPECT_NE(none.error.description.find("5 serial device"), std::string::npos);
}

TEST_F(PortNames, PathsAndBareNames) {
  // Absolute paths pass through unchanged even when outside the fake tree, a bare device name is
  // joined onto the dev folder, and an empty name is an error.
  EXPECT_EQ(resolve("/dev/pts/5").path, "/dev/pts/5");
  EXPECT_EQ(resolve("/tmp/phone-link").path, "/tmp/phone-link");
  EXPECT_EQ(resolve("ttyACM0").path, (root_ / "dev" / "ttyACM0").string());
  EXPECT_FALSE(resolve("").error.ok());
}

TEST(IniValue, SectionAndKeyIgnoreCase) {
  EXPECT_EQ(iniValue("[PORTS]\nCom3=/dev/x\n", "Ports", "COM3"), "/dev/x");
  EXPECT_EQ(iniValue("[Other]\nCOM3=/dev/x\n", "Ports", "COM3"), "");
  // A comment line and a key without '=' are skipped without ending the section, so COM4 is still
  // found.
  EXPECT_EQ(iniValue("; comment\n[Ports]\nCOM3\nCOM4=/dev/y\n", "Ports", "COM4"), "/dev/y");
}

TEST(SerialOpen, ErrorsCarryTheSystemsReason) {
  // The open fails at the path itself, and the description carries the system's error text for a
  // missing file.
  OpenResult missing = openSerial("/nonexistent/ttyUSB0", LineSettings{});
  EXPECT_FALSE(missing.port);
  EXPECT_EQ(missing.error.code, kPortOpenFailed);
  EXPECT_NE(missing.error.description.find("No such file or directory"), std::string::npos);

  // /dev/null opens but is not a terminal, so this failure comes after the open; the description
  // must name the path.
  OpenResult notTty = openSerial("/dev/null", LineSettings{});
  EXPECT_FALSE(notTty.port);
  EXPECT_NE(notTty.error.description.find("/dev/null"), std::string::npos);
}

// `s = {}` restores the defaults before each case, so only one field is wrong at a time and each
// rejection is caused by that field. A baud of 14400 is refused even though it is a plain number.
TEST(SerialOpen, LineSettingsAreChecked) {
  LineSettings s;
  s.parity = 'X';
  EXPECT_EQ(validate(s).code, kBadArgument);
  s = {};
  s.dataBits = 4;
  EXPECT_EQ(validate(s).code, kBadArgument);
  s = {};
  // Stop bits are text because "1.5" is a value the settings accept (see the next test).
  s.stopBits = "3";
  EXPECT_EQ(validate(s).code, kBadArgument);
  s = {};
  s.baud = 14400;
  EXPECT_EQ(validate(s).code, kBadArgument);
  for (char p : {'N', 'O', 'E', 'M', 'S'}) {
    s = {};
    s.parity = p;
    EXPECT_TRUE(validate(s).ok()) << p;
  }
}

// A fresh pseudo-terminal slave stands in for a serial line. While the first open holds it, a
// second open is refused as busy; after close, a third open succeeds.
TEST(SerialOpen, SecondOpenOfTheSameLineIsBusy) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ::grantpt(master);
  ::unlockpt(master);
  const std::string slave = ::ptsname(master);
  LineSettings s;
  // termios can only express one or two stop bits, so 1.5 is accepted and the note reports that 2
  // were set.
  s.stopBits = "1.5";
  OpenResult first = openSerial(slave, s);
  ASSERT_TRUE(first.port) << first.error.description;
  EXPECT_NE(first.note.find("sent as 2"), std::string::npos);
  OpenResult second = openSerial(slave, LineSettings{});
  EXPECT_FALSE(second.port);
  EXPECT_NE(second.error.description.find("busy"), std::string::npos) << second.error.description;
  // Closing the first port releases the claim; without this the third open would also be refused
  // as busy.
  first.port->close();
  OpenResult third = openSerial(slave, LineSettings{});
  EXPECT_TRUE(third.port) << third.error.description;
  ::close(master);
}

}  // namespace
}  // namespace smsmodem
