// A test fixture: the modem component connected to a virtual phone of its
// own (started per test in a fresh folder, stopped and removed after it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modem/automation.h"
#include "phonesim_process.h"
#include "sms_object.h"

namespace testing_modem {

class ComponentOnPhoneSim : public ::testing::Test {
 protected:
  void SetUp() override {
    phone_ = std::make_unique<PhoneSim>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    object_ = automation::create("SMS_Project.SMS");
    smsmodem::Timeouts t;
    t.commandMs = 3000;
    t.listingMs = 10000;
    t.ussdMs = 4000;
    static_cast<smsmodem::SmsObject&>(*object_).modem().setTimeouts(t);
  }
  void TearDown() override {
    call("killSMS()");
    object_.reset();
    phone_.reset();
  }
  // Starts the phone with `switches` and connects, giving `pin` when set.
  void connect(const std::vector<std::string>& switches = {}, const std::string& pin = {}) {
    ASSERT_TRUE(phone_->start(switches));
    ASSERT_EQ(call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
    if (pin.empty()) {
      call("Set_DisableCheckPIN(1)");
    } else {
      call("Set_DisableCheckPIN(0)");
      call("Set_SIMPIN(\"" + pin + "\")");
    }
    ASSERT_EQ(call("Connect()"), "1") << describe();
  }
  std::string call(const std::string& text) { return object_->call(text); }
  std::string code() { return call("getErrorcode()"); }
  std::string describe() { return call("getErrorDescription()"); }

  std::unique_ptr<PhoneSim> phone_;
  std::unique_ptr<automation::Object> object_;
};

}  // namespace testing_modem
