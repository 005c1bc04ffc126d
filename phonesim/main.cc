// tirva-phonesim: a virtual GSM phone on a pseudo-terminal (see
// docs/virtual-phone.md), and its "deliver" subcommand.
#include <iostream>
#include <string>
#include <vector>

#include "deliver_tool.h"
#include "event_loop.h"
#include "options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "deliver") return phonesim::runDeliver({args.begin() + 1, args.end()});
  std::string error;
  const auto options = phonesim::parseOptions(args, &error);
  if (!options) {
    std::cerr << "tirva-phonesim: " << error << "\n" << phonesim::usage();
    return 2;
  }
  if (options->help) {
    std::cout << phonesim::usage();
    return 0;
  }
  return phonesim::serve(*options);
}
