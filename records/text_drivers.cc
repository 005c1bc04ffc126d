// Drivers of the two storage kinds without keys: comma-delimited files
// (delimo::CsvFile) and plain-text line files (LineFile). Both keep no key, so
// key positioning, change and delete answer kNotSupported.
#include <chrono>
#include <thread>

#include "delimo/csv_file.h"
#include "driver.h"
#include "ledra/line_file.h"

namespace ledra {
namespace {

Status unsupported() { return Status::Error(kNotSupported, errorText(kNotSupported)); }
Status notOpen() { return Status::Error(kFileNotOpen, errorText(kFileNotOpen)); }

// Maps a delimo status onto a record status: success stays success, kStoreError becomes a store
// error with code 0 and delimo's text, and any other code keeps its number and gets the standard
// error text when delimo gave none.
Status fromCsv(const delimo::Status& s) {
  if (s.ok()) return Status::Ok();
  if (s.code == kStoreError) return Status::Store(0, s.text);
  return Status::Error(s.code, s.text.empty() ? errorText(s.code) : s.text);
}

// Retries `attempt` while it answers "access denied", up to `waitSeconds`.
template <typename F>
Status withLockWait(int waitSeconds, F attempt) {
  // The deadline is fixed before the first try, so `attempt` always runs at least once, even for
  // zero seconds. With `waitSeconds` of 2, a file held elsewhere is retried every 50 ms, about 40
  // times, before "access denied" is returned.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    Status s = attempt();
    if (s.code != kAccessDenied || std::chrono::steady_clock::now() >= deadline) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Drives a CsvFile whose columns follow the declaration's fields in order. Values cross between
// file and buffer only as text.
class CsvDriver final : public Driver {
 public:
  CsvDriver(const FileDecl& d, RecordBuffer& b) : d_(d), buf_(b), file_(specs(d)) {}

  Status open(const std::string& path, int openMode, int waitSeconds) override {
    // Any file already open is closed first, so opening again on the same driver starts from a
    // single open file.
    file_.close();
    // Nonzero low two bits of `openMode` ask for read-write. The share nibble (0xF0) asks for
    // exclusive use unless it is zero or kDenyNone.
    const auto mode = (openMode & 0x03) ? delimo::OpenMode::ReadWrite : delimo::OpenMode::ReadOnly;
    const bool exclusive = (openMode & 0xF0) != kDenyNone && (openMode & 0xF0) != 0;
    return withLockWait(waitSeconds, [&] { return fromCsv(file_.open(path, mode, exclusive, false)); });
  }
  Status create(const std::string& path) override {
    // A separate CsvFile does the creating, so the file this driver has open is left untouched.
    // Its open differs from `open` only in the last argument being true.
    delimo::CsvFile maker(specs(d_));
    Status s = fromCsv(maker.open(path, delimo::OpenMode::ReadWrite, false, true));
    maker.close();
    return s;
  }
  void close() override { file_.close(); }
  bool isOpen() const override { return file_.isOpen(); }

  Status positionStart() override {
    if (!isOpen()) return notOpen();
    file_.setStart();
    return Status::Ok();
  }
  Status positionKeyStart(int) override { return unsupported(); }
  Status positionKeyValue(int) override { return unsupported(); }
  Status next() override { return read(true); }
  Status previous() override { return read(false); }
  Status add() override {
    std::vector<std::string> values;
    // Every field of the buffer goes in as its text, in declaration order.
    for (int i = 0; i < buf_.fieldCount(); ++i) values.push_back(buf_.text(Field{i}));
    return fromCsv(file_.add(values));
  }
  Status change() override { return unsupported(); }
  Status remove() override { return unsupported(); }
  Status empty() override { return fromCsv(file_.empty()); }
  Status beginBatch() override {
    if (!isOpen()) return notOpen();
    file_.beginBatch();
    return Status::Ok();
  }
  Status flush() override { return fromCsv(file_.flush()); }
  Status count(long& records) override { return fromCsv(file_.count(records)); }

 private:
  // Text fields are as wide as their declared character count. Every other field gets 20
  // characters.
  static std::vector<delimo::FieldSpec> specs(const FileDecl& d) {
    std::vector<delimo::FieldSpec> out;
    for (const FieldDecl& f : d.fields)
      out.push_back({f.name, static_cast<std::size_t>(f.isText() ? f.maxChars : 20), f.isText()});
    return out;
  }
  Status read(bool forward) {
    std::vector<std::string> values;
    // `values` starts as the buffer's current texts. After a successful read, only as many fields
    // as the file returned are overwritten; later fields keep their values.
    for (int i = 0; i < buf_.fieldCount(); ++i) values.push_back(buf_.text(Field{i}));
    Status s = fromCsv(forward ? file_.next(values) : file_.previous(values));
    if (!s.ok()) return s;
    for (int i = 0; i < buf_.fieldCount() && i < static_cast<int>(values.size()); ++i)
      buf_.setText(Field{i}, values[i]);
    return Status::Ok();
  }

  const FileDecl& d_;
  RecordBuffer& buf_;
  delimo::CsvFile file_;
};

class LineDriver final : public Driver {
 public:
  // One field only: the line length is the first declared field's character count, so the
  // declaration must have at least one field.
  LineDriver(const FileDecl& d, RecordBuffer& b)
      : buf_(b), file_(static_cast<std::size_t>(d.fields.front().maxChars)) {}

  Status open(const std::string& path, int openMode, int waitSeconds) override {
    if (file_.isOpen()) (void)file_.close();
    return withLockWait(waitSeconds, [&] { return file_.open(path, openMode); });
  }
  Status create(const std::string& path) override { return LineFile::create(path); }
  void close() override {
    if (file_.isOpen()) (void)file_.close();
  }
  bool isOpen() const override { return file_.isOpen(); }

  Status positionStart() override { return file_.setStart(); }
  Status positionKeyStart(int) override { return unsupported(); }
  Status positionKeyValue(int) override { return unsupported(); }
  Status next() override { return read(true); }
  Status previous() override { return read(false); }
  // A record is its first field's text, appended as one line.
  Status add() override { return file_.append(buf_.textRef(Field{0})); }
  Status change() override { return unsupported(); }
  Status remove() override { return unsupported(); }
  Status empty() override { return file_.empty(); }
  Status beginBatch() override { return file_.beginBatch(); }
  Status flush() override { return file_.flush(); }
  // The file counts in 64 bits; the count is narrowed to `long` for the interface.
  Status count(long& records) override {
    std::uint64_t n = 0;
    Status s = file_.count(n);
    records = static_cast<long>(n);
    return s;
  }

 private:
  Status read(bool forward) {
    std::string line;
    Status s = forward ? file_.next(line) : file_.previous(line);
    // The buffer changes only when a line was read; on failure it keeps its previous text.
    if (s.ok()) buf_.setText(Field{0}, line);
    return s;
  }

  RecordBuffer& buf_;
  LineFile file_;
};

}  // namespace

std::unique_ptr<Driver> makeCsvDriver(const FileDecl& decl, RecordBuffer& buffer) {
  return std::make_unique<CsvDriver>(decl, buffer);
}
std::unique_ptr<Driver> makeLineDriver(const FileDecl& decl, RecordBuffer& buffer) {
  return std::make_unique<LineDriver>(decl, buffer);
}

}  // namespace ledra
