// USSD end to end against the virtual phone: a balance code, a two-level
// menu, cancelling, a code the network never answers, modems that want
// packed requests or answer in UCS2, and the terminal and tirva-call beside.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "component_on_phonesim.h"

namespace {

constexpr const char* kBalance = "Sisa pulsa Anda Rp 25.000. Aktif s.d. 31-12-2026. Info paket: *123#";

class PhoneSimUssd : public testing_modem::ComponentOnPhoneSim {};

// The same dialogue whatever style the modem answers in.
TEST_F(PhoneSimUssd, BalanceAndTwoLevelMenuInEveryAnswerStyle) {
  for (const char* style : {"", "--ussd-packed", "--ussd-ucs2"}) {
    SCOPED_TRACE(style);
    phone_->stop();
    connect(*style ? std::vector<std::string>{style} : std::vector<std::string>{});
    EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
    EXPECT_EQ(code(), "0");
    EXPECT_EQ(call("getUSSDSessionOpen()"), "0");

    EXPECT_EQ(call("SendUSSD(\"*123#\")"), "Menu Tirva Cell:\n1 Paket Internet\n2 Cek Kuota");
    EXPECT_EQ(call("getUSSDSessionOpen()"), "1");
    EXPECT_EQ(call("SendUSSD(\"1\")"), "Paket Internet:\n1 Harian 5rb\n2 Mingguan 20rb");
    EXPECT_EQ(call("getUSSDSessionOpen()"), "1");
    EXPECT_EQ(call("SendUSSD(\"2\")"), "Paket Mingguan 20rb aktif. Terima kasih.");
    EXPECT_EQ(call("getUSSDSessionOpen()"), "0");
    call("killSMS()");
  }
}

TEST_F(PhoneSimUssd, CancelEndsTheOpenMenu) {
  connect();
  EXPECT_NE(call("SendUSSD(\"*123#\")"), "");
  EXPECT_EQ(call("getUSSDSessionOpen()"), "1");
  EXPECT_EQ(call("CancelUSSD()"), "1");
  EXPECT_EQ(call("getUSSDSessionOpen()"), "0");
  // A new session starts at the top: "2" alone is no code the network knows.
  EXPECT_EQ(call("SendUSSD(\"2\")"), "");
  EXPECT_NE(code(), "0");
  EXPECT_EQ(call("SendUSSD(\"*123#\")"), "Menu Tirva Cell:\n1 Paket Internet\n2 Cek Kuota");
  EXPECT_EQ(call("SendUSSD(\"2\")"), "Sisa kuota Anda 1,5 GB.");
  EXPECT_EQ(call("CancelUSSD()"), "1");  // nothing open: still fine
}

TEST_F(PhoneSimUssd, CodeNeverAnsweredEndsWithAnErrorInTime) {
  connect();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(call("SendUSSD(\"*999#\")"), "");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(code(), "9003");
  EXPECT_LT(took, std::chrono::milliseconds(4000 + 1500));
  EXPECT_EQ(call("getUSSDSessionOpen()"), "0");
  // The phone is still usable, and the next code gets its own answer.
  EXPECT_EQ(call("isConnected()"), "1");
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
}

TEST_F(PhoneSimUssd, UnknownCodeAndBadCodesAreErrors) {
  connect();
  EXPECT_EQ(call("SendUSSD(\"*555#\")"), "");
  EXPECT_EQ(code(), "9004");
  for (const char* bad : {"SendUSSD(\"\")", "SendUSSD(\"*88\"\"8#\")", "SendUSSD(\"*88\n8#\")"}) {
    EXPECT_EQ(call(bad), "") << bad;
    EXPECT_EQ(code(), "9007") << bad;
  }
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
}

TEST_F(PhoneSimUssd, ScriptFromTheStateFolder) {
  std::ofstream(phone_->state() / "ussd.txt") << "# own script\n*100#\t0\tSaldo: Rp 1.000\n";
  connect();
  EXPECT_EQ(call("SendUSSD(\"*100#\")"), "Saldo: Rp 1.000");
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), "");  // not in this script
}

TEST_F(PhoneSimUssd, PackedModemIsSentPackedRequestsAfterTheFirstRefusal) {
  const std::string log = (phone_->dir() / "commands.log").string();
  connect({"--ussd-packed", "--log", log});
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
  std::ifstream in(log);
  std::string line;
  int plain = 0, packed = 0;
  while (std::getline(in, line)) {
    plain += line.find("AT+CUSD=1,\"*888#\"") != std::string::npos;
    packed += line.find("AT+CUSD=1,\"2A1C0E3702\"") != std::string::npos;
  }
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(packed, 2);
}

// The terminal's raw commands and a USSD code on one line.
TEST_F(PhoneSimUssd, TerminalAndUssdTakeTurns) {
  connect();
  EXPECT_EQ(call("SetCommand(\"AT+CUSD=1,\"\"*888#\"\",15\")"), "OK");
  EXPECT_EQ(call("SetCommand(\"AT+CSQ\")"), "+CSQ: 20,99\r\nOK");
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), kBalance);
  EXPECT_EQ(call("SetCommand(\"AT\")"), "OK");
}

TEST_F(PhoneSimUssd, TirvaCallSendsACode) {
  ASSERT_TRUE(phone_->start());
  std::string out;
  const int status = testing_modem::runProgram(
      {testing_modem::binDir() + "/tirva-call",
       "Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")", "Set_DisableCheckPIN(1)",
       "Connect()", "SendUSSD(\"*123#\")", "getUSSDSessionOpen()", "CancelUSSD()", "getUSSDSessionOpen()",
       "SetCommand(\"AT\")", "killSMS()"},
      &out);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "1\n1\n1\nMenu Tirva Cell:\\n1 Paket Internet\\n2 Cek Kuota\n1\n1\n0\nOK\n1\n");
}

}  // namespace
