// Reading position over decoded CSV text; rules in record_cursor.h.
#include "delimo/record_cursor.h"

#include "delimo/csv_dialect.h"
#include "delimo/csv_record.h"

namespace delimo {

void RecordCursor::reset(std::string text) {
  text_ = std::move(text);
  delimiter_ = detectDelimiter(text_, fields_->size());
  starts_.clear();
  scanEnd_ = 0;
  complete_ = false;
  setStart();
}

void RecordCursor::forgetLastRecord() {
  // The last record measured ended at the old end of the text; with more text
  // (or less) it may end elsewhere, so it is measured again.
  if (!starts_.empty()) {
    scanEnd_ = starts_.back();
    starts_.pop_back();
  } else {
    scanEnd_ = 0;
  }
  complete_ = false;
}

void RecordCursor::append(std::string_view moreText) {
  text_.append(moreText);
  forgetLastRecord();
}

void RecordCursor::truncate(std::size_t size) {
  if (size >= text_.size()) return;
  text_.resize(size);
  while (!starts_.empty() && starts_.back() >= size) starts_.pop_back();
  forgetLastRecord();
}

void RecordCursor::setStart() {
  nextIndex_ = 0;
  prevIndex_ = kLast;
}

bool RecordCursor::indexUpTo(std::size_t k) {
  while (starts_.size() <= k && !complete_) {
    std::size_t end;
    if (!parseRecord(text_, scanEnd_, *fields_, nullptr, end, delimiter_)) {
      complete_ = true;
      break;
    }
    starts_.push_back(scanEnd_);
    scanEnd_ = end;
  }
  return k < starts_.size();
}

void RecordCursor::readAt(std::size_t k, std::vector<std::string>& values) {
  std::size_t end;
  (void)parseRecord(text_, starts_[k], *fields_, &values, end, delimiter_);
  nextIndex_ = static_cast<long>(k) + 1;
  prevIndex_ = static_cast<long>(k) - 1;
}

// Every read starts from empty fields (clear() keeps each string's memory).
void RecordCursor::emptyFields(std::vector<std::string>& values) const {
  values.resize(fields_->size());
  for (std::string& v : values) v.clear();
}

bool RecordCursor::next(std::vector<std::string>& values) {
  emptyFields(values);
  const auto k = static_cast<std::size_t>(nextIndex_);
  if (k == starts_.size() && !complete_) {
    // Reading on at the frontier: measure and copy in one pass.
    std::size_t end;
    if (!parseRecord(text_, scanEnd_, *fields_, &values, end, delimiter_)) {
      complete_ = true;
      prevIndex_ = static_cast<long>(k) - 1;
      return false;
    }
    starts_.push_back(scanEnd_);
    scanEnd_ = end;
    nextIndex_ = static_cast<long>(k) + 1;
    prevIndex_ = static_cast<long>(k) - 1;
    return true;
  }
  if (!indexUpTo(k)) {
    nextIndex_ = static_cast<long>(starts_.size());
    prevIndex_ = nextIndex_ - 1;
    return false;
  }
  readAt(k, values);
  return true;
}

bool RecordCursor::previous(std::vector<std::string>& values) {
  emptyFields(values);
  long k = prevIndex_;
  if (k == kLast) k = static_cast<long>(count()) - 1;
  if (k < 0) {
    nextIndex_ = 0;
    prevIndex_ = -1;
    return false;
  }
  if (!indexUpTo(static_cast<std::size_t>(k))) {  // text shrank under us
    prevIndex_ = kLast;
    return previous(values);
  }
  readAt(static_cast<std::size_t>(k), values);
  return true;
}

std::size_t RecordCursor::count() {
  while (!complete_) indexUpTo(starts_.size());
  return starts_.size();
}

}  // namespace delimo
