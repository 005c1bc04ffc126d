// Storage of the GLO: globals and the per-thread request bytes.
//
// The globals are constant-initialised (constinit), so they are valid
// before any other library's static constructors run: no start-up order
// problem between modules that read them while loading.
#include "ledra/globals.h"

#include "text/utf8.h"

namespace ledra {

BoundedText& BoundedText::operator=(std::string_view value) {
  value_.assign(text::cutToChars(value, max_));
  return *this;
}

bool RecipientList::get(std::size_t index) {
  if (index >= entries_.size()) return false;
  buffer = entries_[index];
  return true;
}

bool RecipientList::remove(std::size_t index) {
  if (index >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

namespace glo {

constexpr std::size_t kFlag = 1;
constexpr std::size_t kPath = 254;

constinit BoundedText MODEM_PORT{6};
constinit std::int32_t MODEM_BAUDRATE = 0;
constinit BoundedText MODEM_PARITY{1};
constinit std::uint8_t MODEM_DATABITS = 0;
constinit BoundedText MODEM_STOPBITS{5};
constinit BoundedText SIM_PIN{15};
constinit BoundedText MODEM_MESSAGEMEMORY{4};

constinit std::uint8_t MODEM_CONNECTED = 0;
constinit std::uint8_t ISCONNECTED = 0;
constinit std::uint8_t COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
constinit std::uint8_t AKTIFITAS = 0;
constinit BoundedText MODEM_MANUFACTURER{40};
constinit BoundedText MODEM_MODEL{40};
constinit BoundedText MODEM_REVISION{40};
constinit BoundedText MODEM_IMEI{40};
constinit BoundedText MODEM_IMSI{40};
constinit BoundedText MODEM_NETWORK{40};
constinit BoundedText MODEM_OWNNUMBER{15};
constinit BoundedText MODEM_SMSC{15};
constinit std::int32_t MODEM_BATTERY = 0;
constinit std::int32_t MODEM_SIGNAL = 0;
constinit std::int32_t MODEM_SIGNALDB = 0;

constinit BoundedText SMS_PESAN{1600};
constinit RecipientList QHANDPHONE;
constinit BoundedText SENDASFLASHSMS{kFlag};
constinit std::uint8_t AKTIF_TAB = 0;

constinit BoundedText PROTEKSIPASSWORD{kFlag};
constinit BoundedText PASSWORD{10};
constinit BoundedText USECTRLL{kFlag};
constinit BoundedText KODE_ENKRIPSI{30};
constinit BoundedText EMPTY_INBOX{kFlag};
constinit BoundedText EMPTY_TERKIRIM{kFlag};
constinit BoundedText EMPTY_DRAFT{kFlag};
constinit BoundedText EMPTY_TRASH{kFlag};
constinit BoundedText WARNING_EMPTY{kFlag};
constinit BoundedText HAPUS_INBOX_HP_SINKRON{kFlag};
constinit BoundedText ESCMINIMIZE{kFlag};
constinit BoundedText WAV_SMS_TERKIRIM{30};
constinit BoundedText WAV_SMS_GAGAL{30};

constinit BoundedText APPPATH{kPath};
constinit BoundedText LOG_PROGRAM{kPath};
constinit BoundedText CONTACT_CSV{kPath};
constinit BoundedText CONTACT_CSV_BROWSE{kPath};
constinit BoundedText CONTACT_TMP{kPath};
constinit BoundedText INBOX_TMP{kPath};
constinit BoundedText SENT_ITEM_TMP{kPath};
constinit BoundedText HASIL_PENCARIAN{kPath};
constinit BoundedText EXPORT_TEXT{kPath};

}  // namespace glo

thread_local std::uint8_t GLOBALREQUEST = 0;
thread_local std::uint8_t GLOBALRESPONSE = 0;
thread_local std::int32_t VCRREQUEST = 0;

}  // namespace ledra
