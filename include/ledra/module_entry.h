// The start and stop state of a module built on the data module (the
// program services, the search module): its own error and INI objects, the
// two it uses, and the once-only start and stop.
//
// A module keeps one ModuleEntry for the life of the process, made when its
// library is loaded (the module's own objects exist before anyone calls it).
// Not safe to share between threads: the program starts and stops its
// modules from the main thread.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/layout.h"

namespace ledra {

class ModuleEntry {
 public:
  // `ownIniPath`: the file of the module's own INI object ("fenum.INI").
  explicit ModuleEntry(std::string ownIniPath) : ownIni_(std::move(ownIniPath)) {}
  ModuleEntry(const ModuleEntry&) = delete;
  ModuleEntry& operator=(const ModuleEntry&) = delete;

  // The first call starts the module and returns true; later calls do
  // nothing and return false. A given error or INI object replaces the
  // module's own (nullptr keeps it); the error object in use is handed to the
  // calling thread's access objects of `files`; then the data module is
  // started (ledra::init) with the same two arguments as given.
  bool start(ErrorClass* errors, IniFile* ini, std::initializer_list<FileId> files);
  // The first call marks the module stopped, stops the data module
  // (ledra::kill) and returns true; later calls do nothing and return false.
  bool stop();

  bool started() const { return started_; }
  bool stopped() const { return stopped_; }

  // The error and INI objects in use: the ones given to start, else the
  // module's own.
  ErrorClass& errors() { return *errors_; }
  IniFile& ini() { return *ini_; }

 private:
  ErrorClass ownErrors_;
  IniFile ownIni_;
  ErrorClass* errors_ = &ownErrors_;
  IniFile* ini_ = &ownIni_;
  bool started_ = false;
  bool stopped_ = false;
};

}  // namespace ledra
