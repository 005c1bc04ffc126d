// Names of the temporary record files (the per-contact copies of the main
// window, the member copy of a group): the system's temporary folder, a
// prefix ("it", "st", "gc"), a random number from 1 to 1000000 and ".tmp".
#pragma once

#include <string>

namespace tirva {

std::string temporaryName(const char* prefix);

}  // namespace tirva

namespace tirva {

// Removes a temporary record file once it is closed, with the side files the
// store keeps beside it ("-wal", "-shm", "-journal").
void removeTemporaryFile(const std::string& path);

}  // namespace tirva
