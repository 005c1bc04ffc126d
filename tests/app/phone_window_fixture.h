// A test fixture for windows that work on the main window's phone
// connection: a program folder of their own as the working directory, the
// virtual phone behind "COM1" (its [Ports] entry), and a PhoneConnection on
// the real component with short timeouts once startPhone() ran.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "ledra/globals.h"
#include "modem/phonesim_process.h"
#include "phone_connection.h"
#include "quiet_window_ui.h"
#include "sms_object.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace apptest {

class PhoneWindowFixture : public ProgramFolderTest {
 protected:
  explicit PhoneWindowFixture(std::string prefix) : ProgramFolderTest("tirva-" + prefix), prefix_(std::move(prefix)) {}

  void SetUp() override {
    ProgramFolderTest::SetUp();
    phone_ = std::make_unique<testing_modem::PhoneSim>(testFolderName(prefix_ + "-"));
    writePortTable("Tirva.INI", phone_->link());
    ui_.folder = home_ / "state";
    ledra::glo::MODEM_PORT = "COM1";
    ledra::glo::SIM_PIN = "";
    ledra::glo::AKTIFITAS = 0;
  }
  void TearDown() override {
    connection_.reset();
    phone_.reset();
    ProgramFolderTest::TearDown();
  }

  // Starts the virtual phone with `switches` and connects to it.
  void startPhone(const std::vector<std::string>& switches = {}) {
    ASSERT_TRUE(phone_->start(switches));
    connection_ = std::make_unique<tirva::PhoneConnection>(ui_, [] {
      auto object = automation::create("SMS_Project.SMS");
      smsmodem::Timeouts t;
      t.commandMs = 2000;
      t.listingMs = 3000;
      t.ussdMs = 3000;
      static_cast<smsmodem::SmsObject&>(*object).modem().setTimeouts(t);
      return object;
    });
    ASSERT_TRUE(connection_->InitPhone()) << (ui_.messages.empty() ? "" : ui_.messages.back());
  }

  std::string prefix_;
  std::unique_ptr<testing_modem::PhoneSim> phone_;
  QuietUi ui_;
  std::unique_ptr<tirva::PhoneConnection> connection_;
};

}  // namespace apptest
