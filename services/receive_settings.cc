/*
 * Reads the four receiving settings into one ReceiveSettings, using each setting's first-run value
 * when the stored text is empty. Numbers are clamped to the range from 0 to their maximum, so a
 * negative stored number gives 0. Receiving is off only for exactly "T", while the sound is on
 * only for exactly "Y".
 */
#include "fenum/receive_settings.h"

#include <algorithm>
#include <string>

#include "fenum/config.h"

namespace fenum {
namespace {

std::string storedOrFirstRun(const Setting& setting) {
  std::string v = GET_KONFIGURASI(setting);
  return v.empty() ? std::string(setting.firstRun) : v;
}

int boundedNumber(const Setting& setting, int most) {
  const std::int64_t v = storedNumber(storedOrFirstRun(setting));
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, most));
}

}  // namespace

ReceiveSettings loadReceiveSettings() {
  ReceiveSettings s;
  s.on = storedOrFirstRun(settings::TERIMAOTOMATIS) != "T";
  s.intervalSeconds = boundedNumber(settings::INTERVALTERIMA, kMaxReceiveSeconds);
  s.resendMinutes = boundedNumber(settings::KIRIMULANGOUTBOX, kMaxResendMinutes);
  s.sound = storedOrFirstRun(settings::NADATERIMA) == "Y";
  return s;
}

}  // namespace fenum
