/*
 * Turns the program's argument list into an Options value and supplies the --help text.
 * parseOptions reads the arguments once, left to right: each flag either sets a switch or takes
 * the next argument through the value and number helpers, which move the shared index past it. The
 * first malformed flag ends parsing with nullopt and a reason. For single-valued options a later
 * flag overrides an earlier one, while --garbage collects every pattern it is given.
 */
#include "options.h"

#include <charconv>

namespace phonesim {
namespace {

// Accepts only a whole, non-negative decimal string: from_chars rejects a leading '+' or space and
// sets an error on overflow, the end check rejects trailing text, and the sign check rejects
// negatives. For example "12ms" stops at 'm' and fails, "-5" parses but fails the check, and "250"
// gives 250. On failure out may already hold a partial value, but parseOptions then fails anyway.
bool toInt(const std::string& s, int& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

}  // namespace

// Adjacent string literals join into one constant, so the returned pointer stays valid for the
// whole run and is never freed.
const char* usage() {
  return "usage: tirva-phonesim --link PATH [--state DIR] [--pin PIN] [--fail-send] [--delay-ms N]\n"
         "                      [--baud N] [--log FILE] [--send-delay-ms N] [--status-reports\n"
         "                      [--report-delay-ms N] [--report-fail-every K]] [fault switches]\n"
         "       tirva-phonesim deliver --state DIR --from NUMBER --text TEXT [--memory SM|ME]\n"
         "                      [--time \"YYYY-MM-DD HH:MM:SS+HH\"] [--flash] [--read]\n"
         "\n"
         "A virtual GSM phone on a pseudo-terminal: PATH becomes a symbolic link to the\n"
         "terminal, and the phone answers AT commands on it until SIGTERM or SIGINT.\n"
         "Received messages live in DIR/SM.txt and DIR/ME.txt (\"<stat> <PDU hex>\" per\n"
         "line, an empty line is a free slot); every accepted send is appended to\n"
         "DIR/sent.txt. \"deliver\" stores a received message, in parts when long.\n"
         "Phone books live in DIR/PB_SM.txt and DIR/PB_ME.txt (\"<number><TAB><name>\" per\n"
         "line, an empty line is a free slot).\n"
         "\n"
         "  --state DIR       state folder (default: the working directory)\n"
         "  --pin PIN         the SIM asks for PIN (AT+CPIN? answers SIM PIN until it is given)\n"
         "  --fail-send       every send is refused with +CMS ERROR: 500\n"
         "  --delay-ms N      wait N ms before every answer\n"
         "  --baud N          read and answer no faster than a serial line at N baud (10 bits\n"
         "                    a byte, each direction)\n"
         "  --wire FILE       at exit and on SIGUSR1, write \"received N\" and \"sent N\" (bytes on\n"
         "                    the line so far) to FILE\n"
         "  --look-ms N       a phone that announces new messages looks at its memory every N ms\n"
         "                    (default 200)\n"
         "  --log FILE        append every command line received to FILE (PINs masked), one per\n"
         "                    line with a time stamp: a count of a client's AT round trips\n"
         "  --send-delay-ms N the network takes N ms per submitted message before +CMGS: answers\n"
         "  --status-reports  a status report for every submitted message that asks for one:\n"
         "                    +CDS: with the PDU (AT+CNMI <ds> 1), or stored in the receiving\n"
         "                    memory and announced with +CDSI: (<ds> 2; <ds> 0: stored silently)\n"
         "  --report-delay-ms N  the report comes N ms after +CMGS: (default 500)\n"
         "  --report-fail-every K  every K-th report says the delivery failed (status 0x46)\n"
         "  --report-route R  cds, cdsi or store: route reports so whatever AT+CNMI says\n"
         "\n"
         "Fault switches (CMD is a command without AT and arguments: +CSQ, +CMGL, I; * = any):\n"
         "  --garbage CMD     answer CMD with garbage lines before OK (repeatable)\n"
         "  --hang-on CMD     the first CMD gets half its answer and no final result\n"
         "  --hang-after N    after N commands the phone answers nothing more\n"
         "  --vanish-after N  after N commands the phone closes the line and exits (cable pulled)\n"
         "  --urc-storm       unsolicited lines (RING, +CMTI, +CREG, ^RSSI) between answer lines\n"
         "  --bad-pdu         listings carry one malformed PDU after the first message\n"
         "  --no-battery      AT+CBC is not supported (as on many USB modems)\n"
         "  --sim-busy-ms N   for N ms after the SIM is ready (PIN accepted, or power-up),\n"
         "                    SMS commands answer +CMS ERROR: 314 (SIM busy)\n"

         "  --no-phonebook    AT+CPBS and AT+CPBR are not supported (a modem without a phone book)\n"
         "  --no-cnmi         AT+CNMI is not supported: the phone never announces new messages\n"
         "  --cme-text        errors always as text (+CME ERROR: SIM busy), whatever AT+CMEE asks;\n"
         "                    with --sim-busy-ms the busy SIM answers +CME ERROR: SIM busy\n"
         "\n"
         "USSD (AT+CUSD) answers come from DIR/ussd.txt (\"<path><TAB><m><TAB><text>\" per line), else\n"
         "from a built-in script (*888# balance, *123# menu, *999# never answered):\n"
         "  --ussd-packed     requests must be packed septets in hex, answers come so (DCS 15)\n"
         "  --ussd-ucs2       answers come as hex UTF-16 (DCS 72)\n";
}

// A --help or -h flag does not stop parsing: a bad argument after it still fails. error may be
// null, in which case nullopt alone reports the failure.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Every failing branch returns through here, so *error is written only on failure and only when
  // a pointer was given.
  const auto fail = [&](const std::string& why) -> std::optional<Options> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the flag and advances i so the loop skips it. A flag at the end of
    // the list fails without reading past the end. The taken value is not checked for a leading
    // "--", so "--link --pin" makes "--pin" the link path.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Fails when the value is missing or is not a whole non-negative number. For example
    // "--delay-ms 250" stores 250, while "--delay-ms -1" and "--delay-ms" as the last argument
    // both fail.
    const auto number = [&](int& out) {
      std::string v;
      return value(v) && toInt(v, out);
    };
    // Scratch value for flags that check or collect their argument before storing it
    // (--report-route and --garbage).
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--link") { if (!value(o.link)) return fail("--link needs a path"); }
    else if (a == "--state") { if (!value(o.stateDir)) return fail("--state needs a folder"); }
    else if (a == "--pin") { if (!value(o.pin) || o.pin.empty()) return fail("--pin needs a PIN"); }
    else if (a == "--fail-send") o.failSend = true;
    else if (a == "--delay-ms") { if (!number(o.delayMs)) return fail("--delay-ms needs a number of milliseconds"); }
    else if (a == "--baud") { if (!number(o.baud) || o.baud < 300) return fail("--baud needs a rate of at least 300"); }
    else if (a == "--look-ms") { if (!number(o.lookMs) || o.lookMs < 1) return fail("--look-ms needs a number of milliseconds"); }
    else if (a == "--send-delay-ms") { if (!number(o.sendDelayMs)) return fail("--send-delay-ms needs a number of milliseconds"); }
    else if (a == "--status-reports") o.statusReports = true;
    else if (a == "--report-delay-ms") { if (!number(o.reportDelayMs)) return fail("--report-delay-ms needs a number of milliseconds"); }
    else if (a == "--report-fail-every") { if (!number(o.reportFailEvery) || o.reportFailEvery < 1) return fail("--report-fail-every needs a number of at least 1"); }
    else if (a == "--report-route") {
      // Only the three route words are accepted; anything else, including a missing value, fails.
      if (!value(v) || (v != "cds" && v != "cdsi" && v != "store")) return fail("--report-route needs cds, cdsi or store");
      // Maps the word to AT+CNMI's <ds> value (store 0, cds 1, cdsi 2). Leaving the flag out keeps
      // -1, which lets AT+CNMI decide.
      o.reportRoute = v == "cds" ? 1 : v == "cdsi" ? 2 : 0;
    }
    else if (a == "--sim-busy-ms") { if (!number(o.simBusyMs)) return fail("--sim-busy-ms needs a number of milliseconds"); }
    else if (a == "--wire") { if (!value(o.wireFile) || o.wireFile.empty()) return fail("--wire needs a file"); }
    else if (a == "--log") { if (!value(o.logFile) || o.logFile.empty()) return fail("--log needs a file"); }
    else if (a == "--garbage") { if (!value(v)) return fail("--garbage needs a command"); o.garbageOn.push_back(v); }
    else if (a == "--hang-on") { if (!value(o.hangOn)) return fail("--hang-on needs a command"); }
    else if (a == "--hang-after") { if (!number(o.hangAfter)) return fail("--hang-after needs a number"); }
    else if (a == "--vanish-after") { if (!number(o.vanishAfter)) return fail("--vanish-after needs a number"); }
    else if (a == "--urc-storm") o.urcStorm = true;
    else if (a == "--bad-pdu") o.badPdu = true;
    else if (a == "--no-battery") o.noBattery = true;
    else if (a == "--no-phonebook") o.noPhonebook = true;
    else if (a == "--no-cnmi") o.noCnmi = true;
    else if (a == "--cme-text") o.cmeText = true;
    else if (a == "--ussd-packed") o.ussdPacked = true;
    else if (a == "--ussd-ucs2") o.ussdUcs2 = true;
    else return fail("unknown argument: " + a);
  }
  // --link is required unless help was asked for, so "--help" alone still yields options.
  if (!o.help && o.link.empty()) return fail("--link PATH is required");
  return o;
}

}  // namespace phonesim
