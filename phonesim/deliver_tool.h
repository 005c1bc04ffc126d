// "tirva-phonesim deliver": stores a received message in a memory of the
// state folder, as SMS-DELIVER PDU(s), concatenated parts when long.
#pragma once

#include <string>
#include <vector>

namespace phonesim {

// Runs the subcommand with the arguments after "deliver"; returns the exit
// status (0 stored, 2 bad arguments, 1 state folder not writable).
int runDeliver(const std::vector<std::string>& args);

}  // namespace phonesim
