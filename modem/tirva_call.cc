// tirva-call CALLTEXT...: creates the SMS modem component through the
// automation host, hands it the call texts in order and prints each answer
// on its own line, with CR, LF and backslash written as \r, \n and \\.
//
//   tirva-call 'Modem_Connection("/tmp/phone",115200, "N", 8, "1")' 'Connect()'
//              'getModel()' 'SendSMS("0812", "halo",0)' 'killSMS()'
//
// Exit status: 0 when every call text was handed over, 2 on usage errors or
// when the component cannot be created.
#include <cstdio>
#include <iostream>
#include <string>

#include "modem/automation.h"

namespace {

std::string escaped(const std::string& answer) {
  std::string out;
  for (char c : answer) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::fprintf(argc < 2 ? stderr : stdout,
                 "usage: tirva-call CALLTEXT...\n"
                 "Hands each call text to the SMS modem component (SMS_Project.SMS) and prints\n"
                 "each answer on its own line (CR, LF and backslash as \\r, \\n, \\\\).\n"
                 "example: tirva-call 'Modem_Connection(\"COM1\",115200, \"N\", 8, \"1\")' "
                 "'Connect()' 'getModel()' 'killSMS()'\n");
    return argc < 2 ? 2 : 0;
  }
  std::string why;
  auto object = automation::create("SMS_Project.SMS", &why);
  if (!object) {
    std::fprintf(stderr, "tirva-call: %s\n", why.c_str());
    return 2;
  }
  for (int i = 1; i < argc; ++i) std::cout << escaped(object->call(argv[i])) << '\n' << std::flush;
  return 0;
}
