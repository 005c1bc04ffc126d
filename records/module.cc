// Module state of the data module and the per-thread objects.
#include <array>
#include <atomic>
#include <memory>

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

namespace ledra {
namespace {

// The first successful exchange on startedMark lets only one init call run; stoppedMark is only
// ever set by kill.
std::atomic<bool> startedMark{false};
std::atomic<bool> stoppedMark{false};
// While null, globalErrors and iniObject fall back to the module's own ErrorClass and IniFile.
ErrorClass* currentErrors = nullptr;
IniFile* currentIni = nullptr;

// Each thread gets one FileManager and one RelationManager per file id, the relation built over
// the access object of the same index.
struct ThreadObjects {
  std::array<std::unique_ptr<FileManager>, kFileCount> access;
  std::array<std::unique_ptr<RelationManager>, kFileCount> relate;

  ThreadObjects() {
    for (int i = 0; i < kFileCount; ++i) {
      access[i] = std::make_unique<FileManager>(static_cast<FileId>(i));
      relate[i] = std::make_unique<RelationManager>(*access[i], static_cast<FileId>(i));
    }
  }
  // Each RelationManager is released before the FileManager it was constructed with.
  ~ThreadObjects() {
    for (int i = 0; i < kFileCount; ++i) {
      relate[i].reset();
      access[i].reset();
    }
  }
};

// Built lazily on first use in each thread, and destroyed at that thread's exit.
ThreadObjects& threadObjects() {
  thread_local ThreadObjects objects;
  return objects;
}

}  // namespace

ErrorClass& ownErrors() {
  static ErrorClass own;
  return own;
}

ErrorClass& globalErrors() { return currentErrors ? *currentErrors : ownErrors(); }

// The module's own INI object on "ledra.INI" (relative to the working
// directory, like every relative file name of the program).
IniFile& ownIni() {
  static IniFile own("ledra.INI");
  return own;
}

IniFile* iniObject() { return currentIni ? currentIni : &ownIni(); }

// Later calls ignore their arguments. Only the calling thread's FileManagers receive setErrors
// here.
void init(ErrorClass* errors, IniFile* ini) {
  bool expected = false;
  if (!startedMark.compare_exchange_strong(expected, true)) return;
  if (errors) currentErrors = errors;
  if (ini) currentIni = ini;
  ThreadObjects& t = threadObjects();
  for (auto& a : t.access) a->setErrors(&globalErrors());
}

void kill() { stoppedMark = true; }
void mainLedra() {}
bool started() { return startedMark; }
bool stopped() { return stoppedMark; }

// id must be below kFileCount; the array index is not checked.
FileManager& access(FileId id) { return *threadObjects().access[static_cast<int>(id)]; }
RelationManager& relate(FileId id) { return *threadObjects().relate[static_cast<int>(id)]; }
RecordBuffer& buffer(FileId id) { return access(id).buffer(); }

}  // namespace ledra
