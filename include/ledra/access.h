// The access object (FILEMANAGER) and relation object (RELATIONMANAGER) of a
// record file, one of each per file and thread.
//
// FileManager counts uses of its file (OPEN/CLOSE), opens it physically at the
// first real use (lazy open), reports failures through its error object, and
// carries the record operations on the file's record buffer. Opening follows
// a fixed ladder: a missing file is created when the file allows it (a
// missing folder gives error 12, a file that must not be created error 26);
// a file locked elsewhere is waited for up to LOCKRECOVER seconds, then
// opened read-only after error 2; damaged keys are rebuilt after error 30
// (error 29 when that fails); anything else gives error 26.
//
// The record operations return a Status (code 0 on success, else the runtime
// code of ledra/record_errors.h and a text); they report nothing themselves,
// except that using a file nobody opened reports error 42 (a program error,
// which ends the program) and that a key found damaged in use is rebuilt after
// error 30.
//
// RelationManager opens its file and, once per open pass, each related file
// in the declared order, counting exactly one use of each; its CLOSE undoes
// exactly the uses its OPEN added.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledra/layout.h"
#include "ledra/record_buffer.h"
#include "ledra/record_errors.h"

namespace ledra {

class ErrorClass;
class Driver;

class FileManager {
 public:
  explicit FileManager(FileId id);
  ~FileManager();
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  const FileDecl& file() const { return *decl_; }
  RecordBuffer& buffer() { return buffer_; }
  // The name opened: the fixed disk name, or the bound global's current value.
  std::string fileName() const;
  // FILENAMEVALUE: the name shown in messages (the label; for files named by
  // a global, the global's current value).
  std::string fileNameValue() const;

  ErrorClass* errors() const { return errors_; }
  void setErrors(ErrorClass* errors);  // SETERRORS

  // OPEN: one more use; with lazy open the physical open waits for the first
  // use. Returns a level (0 success).
  int open();
  // CLOSE: one use less; the file is closed when the count reaches 0, ending
  // a batch begun through this object first (a commit that fails there is
  // reported as error 6, and the batch is lost). Always 0.
  int close();
  // Use check: runs the set-up, opens physically when counted open. Returns a
  // level; error 42 when the file was never opened.
  int useFile();
  // The per-file set-up (declared Create, LOCKRECOVER, OPENMODE, keys); runs
  // once, at the first use unless called earlier.
  void setUp();

  int opened() const { return opened_; }            // OPENED
  bool initialized() const { return initialized_; }  // INITIALIZED
  bool physicallyOpen() const { return physical_; }
  bool readOnly() const { return physical_ && (currentMode_ & 0x03) == 0; }
  int openMode() const { return openMode_; }  // OPENMODE
  void setOpenMode(int mode) { openMode_ = mode; }
  bool create() const { return create_; }  // Create
  void setCreate(bool c) { create_ = c; }
  int lockRecover() const { return lockRecover_; }  // LOCKRECOVER (seconds)
  void setLockRecover(int seconds) { lockRecover_ = seconds; }
  bool lazyOpen() const { return lazyOpen_; }  // LAZYOPEN
  void setLazyOpen(bool lazy) { lazyOpen_ = lazy; }
  int primaryKey() const { return primaryKey_; }  // 1-based, 0 when none

  // Record operations on the file and its buffer.
  Status positionStart();               // natural order
  Status positionKeyStart(Key key);     // start of a key
  Status positionKeyValue(Key key);     // at or after the key value in the buffer
  Status next();
  Status previous();
  Status add();
  Status change();  // the record last read
  Status remove();  // the record last read
  void blank() { buffer_.blank(); }
  Status empty();  // needs an exclusive open
  Status beginBatch();
  Status flush();
  // Gives up the batch begun: the file stays exactly as it was before
  // beginBatch() (the record store's own rollback). Without a batch it does
  // nothing; files on other drivers cannot give a batch up (error 80).
  Status rollback();
  Status count(long& records);

 private:
  int openPhysical();
  int report(int id, const Status& cause);
  template <typename Op>
  Status run(Op op);

  const FileDecl* decl_;
  RecordBuffer buffer_;
  std::unique_ptr<Driver> driver_;
  ErrorClass* errors_ = nullptr;
  bool create_ = true;
  int lockRecover_ = 10;
  int openMode_ = kOpenShared;
  bool lazyOpen_ = true;
  int opened_ = 0;
  bool initialized_ = false;
  bool inUseFile_ = false;
  bool physical_ = false;
  bool refused_ = false;  // the file was found unsafe; uses go quietly unserved until the last CLOSE
  int currentMode_ = 0;
  int primaryKey_ = 0;
};

class RelationManager {
 public:
  struct Related {
    FileId file;
    int key;  // key of the related file, -1 when none
    std::vector<std::pair<int, int>> links;
  };

  RelationManager(FileManager& me, FileId id);

  FileManager& file() { return *me_; }
  // OPEN(0): opens the own file physically and counts one use of every file
  // reachable through the relations, each once. Returns a level.
  int open(int flag = 0);
  // CLOSE(0): undoes one OPEN. Always 0.
  int close(int flag = 0);

  // Filled at the first open, in declaration order.
  const std::vector<Related>& relations() const { return relations_; }
  bool relationsFilled() const { return filled_; }

 private:
  int openInPass(long pass, bool physical, std::vector<FileManager*>& counted);
  void fill();

  FileManager* me_;
  FileId id_;
  std::vector<Related> relations_;
  bool filled_ = false;
  long lastPass_ = 0;
  std::vector<std::vector<FileManager*>> opens_;  // per outstanding OPEN: every use it counted
};

}  // namespace ledra
