// The program folder: where the settings, the record files, the log and the
// copies of the shipped files live, and the program's working directory.
//
// The folder is $TIRVA_HOME when set (and not empty), else
// ${XDG_DATA_HOME:-$HOME/.local/share}/tirva. The first start creates it
// (mode 0700) and copies the shipped files into it; every start copies the
// shipped files that are missing there again and never overwrites one that
// exists, so a "config.dat" the user deleted comes back with the first-run
// settings, while the user's own settings are never replaced. The empty
// folder "data" for the record files is created when missing.
//
// The shipped files are found in $TIRVA_SHARE_DIR when set, else in
// <folder of the executable>/../share/tirva (build/bin/tirva uses
// build/share/tirva). Only regular files and folders are copied; copies are
// readable by their owner only (0600, folders 0700).
#pragma once

#include <string>

namespace tirva {

struct [[nodiscard]] FolderResult {
  bool ok = false;
  std::string folder;  // the program folder, absolute
  bool moved = false;  // the working directory was another folder before
  std::string error;   // why it failed (Indonesian, with the system's reason)
  std::string warning;  // shipped files that could not be copied (not fatal)
};

// The folder the settings name ($TIRVA_HOME, XDG_DATA_HOME, HOME).
std::string programFolderPath();

// The folder of the shipped files for the program at `executable` (a path
// to the running program, e.g. /proc/self/exe resolved).
std::string shippedFilesFolder(const std::string& executable);

// Refuses (error, nothing made) a folder whose log path "<folder>/tirva.log"
// would be longer than the path globals hold (254 characters). Otherwise
// creates the folder when missing, copies the missing shipped files from
// `shipped` (a missing shipped folder copies nothing), creates "data", makes
// the folder the working directory, sets GLO:APPPATH to it and, only when
// the working directory moved, GLO:LOG_PROGRAM to <folder>/tirva.log.
FolderResult settleProgramFolder(const std::string& folder, const std::string& shipped);

}  // namespace tirva
