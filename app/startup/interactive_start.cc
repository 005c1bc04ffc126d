#include "interactive_start.h"

#include <QApplication>

#include "fenum/config.h"
#include "fenum/windows.h"
#include "framework/message.h"
#include "ledra/globals.h"
#include "ledra/system_helpers.h"
#include "window_utama.h"

namespace tirva {

int runInteractive() {
  // The road runs its windows in their own loops; a lock window closing
  // while no other window shows must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // Held until the process ends, so later starts see this one.
  static ledra::UniqueHandle unique = 0;
  if (unique == 0) unique = ledra::BEGINUNIQUE("tirva.exe");
  if (unique == 0) {
    framework::message(QStringLiteral("Tirva SMS Client sudah aktif."), QStringLiteral("Tirva"),
                       framework::Icon::Information, QStringLiteral("&OK"), 1);
    return 0;
  }
  fenum::setGlobal(fenum::settings::PROTEKPWD, fenum::GET_KONFIGURASI(fenum::settings::PROTEKPWD));
  if (ledra::glo::PROTEKSIPASSWORD.isOn()) {
    // The stored form of the password (a hash; never the clear text).
    fenum::setGlobal(fenum::settings::PWD, fenum::GET_KONFIGURASI(fenum::settings::PWD));
    if (fenum::LOCK_PROGRAM(0) != 0) return 0;
  }
  Window_Utama();
  return 0;
}

}  // namespace tirva
