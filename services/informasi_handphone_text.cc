// The phone information block shown by INFORMASI_HANDPHONE.
#include <string>

#include "fenum/windows.h"
#include "ledra/globals.h"

namespace fenum {

std::string phoneInfoText() {
  namespace glo = ledra::glo;
  // Labels are 18 characters each so that the values line up in a
  // fixed-pitch font; text values are shown exactly as held.
  const struct {
    const char* label;
    const ledra::BoundedText& value;
  } texts[] = {
      {"Manufacturer    : ", glo::MODEM_MANUFACTURER}, {"Model           : ", glo::MODEM_MODEL},
      {"Revision        : ", glo::MODEM_REVISION},     {"IMEI            : ", glo::MODEM_IMEI},
      {"IMSI            : ", glo::MODEM_IMSI},         {"OwnNumber       : ", glo::MODEM_OWNNUMBER},
      {"GSM Network     : ", glo::MODEM_NETWORK},      {"SMSC            : ", glo::MODEM_SMSC},
  };
  std::string out;
  for (const auto& t : texts) out.append(t.label).append(t.value.value()).append("\r\n");

  out.append("Battery Level   : ");
  if (glo::MODEM_BATTERY == -1) out.append("None");
  else out.append(std::to_string(glo::MODEM_BATTERY)).append("%");
  out.append("\r\n");

  out.append("Signal Strength : ");
  if (glo::MODEM_SIGNAL == -1) out.append("Not Detectable");
  else out.append(std::to_string(glo::MODEM_SIGNAL)).append("% / ").append(std::to_string(glo::MODEM_SIGNALDB)).append("dBm");
  return out;
}

}  // namespace fenum
