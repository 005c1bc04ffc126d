// Storage of the GLO: globals and the per-thread request bytes.
//
// The globals are constant-initialised (constinit), so they are valid
// before any other library's static constructors run: no start-up order
// problem between modules that read them while loading.
#include "ledra/globals.h"

#include "text/utf8.h"

// clang 14 cannot constant-evaluate libstdc++ 12's std::string constructor;
// under clang (the fuzz build) the globals fall back to ordinary dynamic
// initialisation, which runs when this library loads, before its users.
#if defined(__clang__)
#define GLOBAL_CONSTINIT
#else
#define GLOBAL_CONSTINIT constinit
#endif

namespace ledra {

BoundedText& BoundedText::operator=(std::string_view value) {
  value_.assign(text::cutToChars(value, max_));
  return *this;
}

namespace glo {

constexpr std::size_t kFlag = 1;
constexpr std::size_t kPath = 254;

GLOBAL_CONSTINIT BoundedText MODEM_PORT{6};
GLOBAL_CONSTINIT std::int32_t MODEM_BAUDRATE = 0;
GLOBAL_CONSTINIT BoundedText MODEM_PARITY{1};
GLOBAL_CONSTINIT std::uint8_t MODEM_DATABITS = 0;
GLOBAL_CONSTINIT BoundedText MODEM_STOPBITS{5};
GLOBAL_CONSTINIT BoundedText SIM_PIN{15};
GLOBAL_CONSTINIT BoundedText MODEM_MESSAGEMEMORY{4};

GLOBAL_CONSTINIT std::uint8_t MODEM_CONNECTED = 0;
GLOBAL_CONSTINIT std::uint8_t ISCONNECTED = 0;
GLOBAL_CONSTINIT std::uint8_t COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
GLOBAL_CONSTINIT std::uint8_t AKTIFITAS = 0;
GLOBAL_CONSTINIT BoundedText MODEM_MANUFACTURER{40};
GLOBAL_CONSTINIT BoundedText MODEM_MODEL{40};
GLOBAL_CONSTINIT BoundedText MODEM_REVISION{40};
GLOBAL_CONSTINIT BoundedText MODEM_IMEI{40};
GLOBAL_CONSTINIT BoundedText MODEM_IMSI{40};
GLOBAL_CONSTINIT BoundedText MODEM_NETWORK{40};
GLOBAL_CONSTINIT BoundedText MODEM_OWNNUMBER{15};
GLOBAL_CONSTINIT BoundedText MODEM_SMSC{15};
GLOBAL_CONSTINIT std::int32_t MODEM_BATTERY = 0;
GLOBAL_CONSTINIT std::int32_t MODEM_SIGNAL = 0;
GLOBAL_CONSTINIT std::int32_t MODEM_SIGNALDB = 0;

GLOBAL_CONSTINIT BoundedText PROTEKSIPASSWORD{kFlag};
GLOBAL_CONSTINIT BoundedText PASSWORD{254};  // wide enough for a password hash
GLOBAL_CONSTINIT BoundedText USECTRLL{kFlag};
GLOBAL_CONSTINIT BoundedText KODE_ENKRIPSI{30};
GLOBAL_CONSTINIT BoundedText EMPTY_INBOX{kFlag};
GLOBAL_CONSTINIT BoundedText EMPTY_TERKIRIM{kFlag};
GLOBAL_CONSTINIT BoundedText EMPTY_DRAFT{kFlag};
GLOBAL_CONSTINIT BoundedText EMPTY_TRASH{kFlag};
GLOBAL_CONSTINIT BoundedText WARNING_EMPTY{kFlag};
GLOBAL_CONSTINIT BoundedText HAPUS_INBOX_HP_SINKRON{kFlag};
GLOBAL_CONSTINIT BoundedText ESCMINIMIZE{kFlag};
GLOBAL_CONSTINIT BoundedText WAV_SMS_TERKIRIM{30};
GLOBAL_CONSTINIT BoundedText WAV_SMS_GAGAL{30};

GLOBAL_CONSTINIT BoundedText APPPATH{kPath};
GLOBAL_CONSTINIT BoundedText LOG_PROGRAM{kPath};
GLOBAL_CONSTINIT BoundedText CONTACT_CSV{kPath};
GLOBAL_CONSTINIT BoundedText CONTACT_CSV_BROWSE{kPath};
GLOBAL_CONSTINIT BoundedText CONTACT_TMP{kPath};
GLOBAL_CONSTINIT BoundedText INBOX_TMP{kPath};
GLOBAL_CONSTINIT BoundedText SENT_ITEM_TMP{kPath};
GLOBAL_CONSTINIT BoundedText HASIL_PENCARIAN{kPath};
GLOBAL_CONSTINIT BoundedText EXPORT_TEXT{kPath};

}  // namespace glo

thread_local std::uint8_t GLOBALREQUEST = 0;
thread_local std::uint8_t GLOBALRESPONSE = 0;
thread_local std::int32_t VCRREQUEST = 0;

}  // namespace ledra
