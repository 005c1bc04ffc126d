/*
 * Gives one declared file its record buffer, a driver for its storage kind and a count of logical
 * opens. The file on disk is opened at first use. `open` and `close` only move the count, unless
 * the declaration turns lazy opening off. `useFile` does the physical open through `openPhysical`,
 * turning each failure into an `ErrorClass` message and recovering where it can: by creating the
 * file, waiting once for a lock, going read-only or rebuilding keys. Every record operation passes
 * through `run`, and the last `close` ends the driver's batch and closes the file.
 */
#include "driver.h"
#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/module.h"

namespace ledra {

FileManager::FileManager(FileId id) : decl_(&declaration(id)), buffer_(*decl_), errors_(&globalErrors()) {
  switch (decl_->kind) {
    case StorageKind::RecordStore: driver_ = makeStoreDriver(*decl_, buffer_); break;
    case StorageKind::Delimited: driver_ = makeCsvDriver(*decl_, buffer_); break;
    case StorageKind::LineFile: driver_ = makeLineDriver(*decl_, buffer_); break;
  }
}

FileManager::~FileManager() {
  if (driver_) driver_->close();
}

// Path globals are read on every call, so a path set after construction takes effect at the next
// physical open.
std::string FileManager::fileName() const {
  switch (decl_->id) {
    case FileId::CONTACT_CSV: return glo::CONTACT_CSV.value();
    case FileId::CONTACT_CSV_BROWSE: return glo::CONTACT_CSV_BROWSE.value();
    case FileId::LOG_PROGRAM: return glo::LOG_PROGRAM.value();
    case FileId::EXPORT_TEXT: return glo::EXPORT_TEXT.value();
    case FileId::CONTACT_TMP: return glo::CONTACT_TMP.value();
    case FileId::INBOX_TMP: return glo::INBOX_TMP.value();
    case FileId::SENT_ITEM_TMP: return glo::SENT_ITEM_TMP.value();
    case FileId::HASIL_PENCARIAN: return glo::HASIL_PENCARIAN.value();
    default: return decl_->diskName;
  }
}

// This is the name messages show as %File: the label for fixed-name files, the current path
// otherwise.
std::string FileManager::fileNameValue() const {
  return decl_->nameGlobal.empty() ? decl_->label : fileName();
}

void FileManager::setErrors(ErrorClass* errors) { errors_ = errors ? errors : &globalErrors(); }

// Copies the declaration's settings once. `inUseFile_` stays set while copying, so a `useFile`
// reached meanwhile returns at once.
void FileManager::setUp() {
  if (initialized_) return;
  inUseFile_ = true;
  create_ = decl_->create;
  lockRecover_ = decl_->lockRecover;
  openMode_ = decl_->openMode;
  lazyOpen_ = decl_->lazyOpen;
  primaryKey_ = decl_->primaryKey;
  initialized_ = true;
  inUseFile_ = false;
}

int FileManager::open() {
  if (!initialized_) setUp();
  if (!lazyOpen_ && opened_ == 0 && !physical_) {
    int level = openPhysical();
    if (refused_) ++opened_;  // the CLOSE that follows stays balanced
    if (level != 0 && !physical_) return level;
  }
  ++opened_;
  return 0;
}

// Only the close that brings the count to zero touches the disk file. Extra closes at zero do
// nothing.
int FileManager::close() {
  if (opened_ > 0 && --opened_ == 0) {
    if (physical_) {
      // A batch that cannot be committed is lost: say so, like any failed write.
      if (Status s = driver_->endBatch(); !s.ok()) (void)report(6, s);
      driver_->close();
    }
    physical_ = false;
    refused_ = false;
  }
  return 0;
}

// Returns error 42's level when no `open` came first. A refused file is reported only at its first
// use.
int FileManager::useFile() {
  if (inUseFile_) return 0;
  if (!initialized_) setUp();
  if (opened_ > 0) {
    if (physical_) return 0;
    if (refused_) return LevelNotify;  // told once already
    inUseFile_ = true;
    int level = openPhysical();
    inUseFile_ = false;
    return level;
  }
  return report(42, Status::Error(kFileNotOpen, errorText(kFileNotOpen)));
}

int FileManager::report(int id, const Status& cause) {
  ErrorClass& e = errors_ ? *errors_ : globalErrors();
  e.setFile(fileNameValue());
  e.setError(cause.code, cause.text);
  e.setFileError(cause.fileCode, cause.fileText);
  return e.throwError(id);
}

// Up to two open attempts, not counting the lock wait. For example, an exclusive open that stays
// locked fails at once, is retried with a 10-second wait, fails again, reports error 2, and then
// makes its last attempt without write access.
int FileManager::openPhysical() {
  const std::string name = fileName();
  int mode = openMode_;
  int wait = 0;
  bool recovered = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Status s = driver_->open(name, mode, wait);
    if (s.ok()) {
      physical_ = true;
      currentMode_ = mode;
      return 0;
    }
    switch (s.code) {
      case kFileNotFound:
      case kPathNotFound: {
        if (!create_) return report(26, s);
        Status c = driver_->create(name);
        if (!c.ok()) return report(12, c);
        break;
      }
      case kAccessDenied:
        if (!recovered) {  // "Recover=<LOCKRECOVER>": wait for the lock, then once more at once
          recovered = true;
          wait = lockRecover_;
          // The lock-wait retry does not use up one of the two attempts.
          --attempt;
          break;
        }
        wait = 0;
        if ((mode & 0x03) != 0) {
          mode &= ~0x03;
          (void)report(2, s);  // notify, then read-only
          break;
        }
        return report(26, s);
      case kStoreError:
        if (s.fileCode != kStoreUnsafeFile) return report(26, s);
        // A file that is not safe to use is left alone, and the program
        // goes on without it.
        refused_ = true;
        return report(21, s);
      case kKeyRebuildNeeded: {
        (void)report(30, s);
        Status r = driver_->rebuildKeys(name);
        if (!r.ok()) return report(29, r);
        break;
      }
      default:
        return report(26, s);
    }
  }
  return report(26, Status::Error(kFileNotOpen, errorText(kFileNotOpen)));
}

// When the file cannot be opened, the failure has already been reported through `useFile`, and the
// caller gets `kFileNotOpen` without `op` being run.
template <typename Op>
Status FileManager::run(Op op) {
  int level = useFile();
  if (!physical_) {
    if (level == 0) level = LevelProgram;
    return Status::Error(kFileNotOpen, errorText(kFileNotOpen));
  }
  Status s = op();
  if (s.code == kKeyRebuildNeeded) {
    // A key found damaged while in use is rebuilt on the spot and the
    // operation tried once more.
    (void)report(30, s);
    Status r = driver_->rebuildOpenKeys();
    if (!r.ok()) {
      (void)report(29, r);
      return s;
    }
    s = op();
  }
  return s;
}

Status FileManager::positionStart() { return run([&] { return driver_->positionStart(); }); }
Status FileManager::positionKeyStart(Key k) { return run([&] { return driver_->positionKeyStart(k.index); }); }
Status FileManager::positionKeyValue(Key k) { return run([&] { return driver_->positionKeyValue(k.index); }); }
Status FileManager::next() { return run([&] { return driver_->next(); }); }
Status FileManager::previous() { return run([&] { return driver_->previous(); }); }
Status FileManager::add() { return run([&] { return driver_->add(); }); }
Status FileManager::change() { return run([&] { return driver_->change(); }); }
Status FileManager::remove() { return run([&] { return driver_->remove(); }); }
Status FileManager::empty() { return run([&] { return driver_->empty(); }); }
Status FileManager::beginBatch() { return run([&] { return driver_->beginBatch(); }); }
Status FileManager::flush() { return run([&] { return driver_->flush(); }); }
Status FileManager::rollback() { return run([&] { return driver_->rollback(); }); }
Status FileManager::count(long& records) { return run([&] { return driver_->count(records); }); }

}  // namespace ledra
