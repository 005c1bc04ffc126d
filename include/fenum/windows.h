// The services windows of fenum: the configuration window, the program lock,
// phone information, the AT terminal, the about, contribution and progress
// windows, and the bare window that declares the module's files.
//
// Every window is a modal procedure: the call builds the window, runs it
// and returns when it closes. Call them on the user-interface thread with a
// QApplication alive. Each window's controls carry object names (shown as
// `NAME` below) so callers' tests can find them.
//
// The pure text builders below the windows hold the windows' logic that can
// be checked without a display; the main window's Terminal tab shares
// sendTerminalCommand with the Terminal window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace automation {
class Object;
}

namespace fenum {

// KONFIGURASI: the window "Konfigurasi" with every setting of the
// configuration store on seven tabs (`SHEET`): "Koneksi" (`PORT`,
// `BAUDRATE`, `DATABITS`, `STR_PARITY`, `STOPBITS`), "Proteksi"
// (`CHKPROTEKSI`, `PASSWORD`, `KONFIRMASI_PASSWORD`, `USECTRLL`),
// " Privasi" (`EMPTY_INBOX`, `EMPTY_TERKIRIM`, `EMPTY_DRAFT`,
// `EMPTY_SAMPAH`, `BERIKAN_KONFIRMASI_EMPTY`), " Suara"
// (`CHKNADASMSTERKIRIM`, `CHKNADASMSTIDAKTERKIRIM`), " Enkripsi"
// (`KATA_KUNCI`), " PIN" (`OPT_CEK_PIN_TIDAK`, `OPT_CEK_PIN_YA`, `SIM_PIN`)
// and " Lain-lain" (`ESCMINIMIZE`, `HAPUS_INBOX_HP_SINKRON`); buttons
// "&Simpan" (`SIMPAN`) and "&Keluar" (`KELUAR`).
//
// The settings are read from the store when the window opens, except the
// PIN, which comes from GLO:SIM_PIN. "&Simpan" checks the password pair, the
// empty-on-exit choice and the PIN (each refusal is a message, the window
// stays open and nothing is written), then writes every setting and puts it
// into its global at once; the serial settings reach the phone the next time
// the connection is opened. The password is stored only as the lock's hash
// (fenum/lock_password.h); a stored password is shown as a masked
// placeholder, and leaving both fields untouched keeps it. "&Keluar",
// Escape and the close button write nothing.
void KONFIGURASI();

// DUMMYFILEDECLARATION_PROGRAM: the bare window "Caption" that holds CONFIG,
// CONTACT, LOG_PROGRAM and EXPORT_TEXT open while it is shown (a file whose
// name is still unset, GLO:EXPORT_TEXT before any export, is not opened).
// Nothing in the program calls it; Escape or the close button closes it.
void DUMMYFILEDECLARATION_PROGRAM();

// LOCK_PROGRAM: the window "Akses" asking for the lock password. Checks the
// entry (`PASSWORD`, at most 10 characters, echoed as dots) against the
// stored form in ledra::glo::PASSWORD (see fenum/lock_password.h; start-up
// must have read "PWD" into it). Returns
//   0  the right password was entered (`OK`, or Enter in the entry);
//   1  " &Keluar" (`KELUAR`) and "&Ya" to "Keluar dari Tirva ?" — only when
//      askBeforeExit is non-zero;
//   2  " &Keluar" while askBeforeExit is zero (no question);
//   5  the window was closed any other way (window close button, Escape).
// A wrong entry shows "Password salah!" and the window stays open with the
// entry as typed; there is no limit on attempts and no delay. The entry is
// never logged or shown.
std::uint8_t LOCK_PROGRAM(std::uint8_t askBeforeExit);

// INFORMASI_HANDPHONE: the window "Informasi Handphone" showing
// phoneInfoText() in an editable box (`TEXT`, fixed-pitch font); "&Copy"
// (`COPY`) puts the box's current content on the clipboard, line ends as
// CR LF; "&Keluar" (`KELUAR`) closes. The caller fills the GLO:MODEM_*
// globals from the phone first.
void INFORMASI_HANDPHONE();

// TERMINAL: the window "Terminal": "AT Command :", the command entry
// (`AT_COMMAND`, at most 100 characters), the check-mark button (`OK`,
// also Enter in the entry) and the answer box (`AT_ANSWER`). With a
// component, OK runs sendTerminalCommand and shows the answer; with
// nullptr the window is a shell that sends nothing. The component is
// borrowed, not owned, and must outlive the call.
void TERMINAL(automation::Object* component);

// TENTANG_PROGRAM: the about window "Tentang Program" (tab " Info "):
// product name, "Software SMS. Gratis.", the build line (`BUILD`), credits,
// the system text aboutSystemText() (`KETERANGAN`) and "&Keluar".
void TENTANG_PROGRAM();

// KONTRIBUSI_BALIK: the window "Kontribusi Balik" inviting users to support
// Tirva (reports on phone models, hardware, contributions); "&Keluar".
void KONTRIBUSI_BALIK();

// PROGRESS: the window with the bar picture and `message` as its prompt
// (`PROMPT`). It has no buttons; it closes with the window's close button
// or Escape.
void PROGRESS(std::string_view message);

// ---- Text builders (no display needed) ----

// One entry of the configuration window's port list: the stored name
// ("COM3") and the device it reaches, "" when none: the COMn= entry of
// [Ports] in `iniFile`, else the n-th serial device (the modem component's
// rule, modem/port_names.h).
struct PortChoice {
  std::string name;
  std::string device;
};
inline constexpr int kPortCount = 100;
// "COM1" to "COM100" in ascending order. `devRoot` exists for tests.
std::vector<PortChoice> portChoices(const std::string& iniFile = "Tirva.INI", const std::string& devRoot = "/dev");

// The phone information block from the GLO:MODEM_* globals: ten lines
// "<label padded to 16> : <value>" joined by CR LF, no line end after the
// last. Text values exactly as held; battery -1 gives "None", else "80%";
// signal -1 gives "Not Detectable", else "54% / -85dBm".
std::string phoneInfoText();

// The about window's system text: the "Sistem Operasi : ..." line when
// osVersion is one of the known version codes, then "Nama Komputer : ",
// "Total RAM : " and "RAM tersedia : " lines (memory with comma thousands
// separators and " Byte(s)"), joined by CR LF, no line end after the last.
std::string aboutSystemText(std::int32_t osVersion, std::string_view computerName, std::int64_t memoryTotal,
                            std::int64_t memoryFree);
// The same from the running system (halvo's VUOSVERSION, VUCOMPUTERNAME,
// VUMEMORYTOTAL, VUMEMORYFREE).
std::string aboutSystemText();

// `n` in decimal with a comma between each group of three digits:
// 1073741824 gives "1,073,741,824", -1234 gives "-1,234".
std::string groupThousands(std::int64_t n);

// The call text that hands `command` to the component as it was typed:
// SetCommand("AT+CPMS=""SM""") — a double quote inside is doubled, which
// the component's call-text parser reads back as one, so a command with
// quotes reaches the phone unchanged and cannot end the text early.
std::string setCommandCallText(std::string_view command);

// The Terminal command: nothing (nullopt, nothing sent) when `command` is
// empty or all white space or `component` is nullptr; otherwise sets
// GLO:AKTIFITAS to 4, sends setCommandCallText(command), sets AKTIFITAS back
// to 0 and returns the answer cut to 1024 characters.
std::optional<std::string> sendTerminalCommand(automation::Object* component, std::string_view command);

}  // namespace fenum
