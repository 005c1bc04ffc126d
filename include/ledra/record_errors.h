// Runtime error codes of the record operations, and the small status value
// every record operation returns.
//
// Code 0 is success. Code 90 means a failure particular to the record store;
// the status then also carries the store's own code (SQLite's extended result
// code, or one of the kStore* codes below) and text.
#pragma once

#include <string>

namespace ledra {

inline constexpr int kNoError = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;       // locked elsewhere, or opened read-only
inline constexpr int kRecordNotAvailable = 33;  // end/start of file, nothing to change
inline constexpr int kFileNotOpen = 37;
inline constexpr int kDuplicateKey = 40;      // a unique key already holds the value
inline constexpr int kKeyRebuildNeeded = 46;  // the file's keys are damaged or missing
inline constexpr int kInvalidDeclaration = 47;  // not one of our files, or another layout
inline constexpr int kExclusiveRequired = 63;   // emptying a file opened shared
inline constexpr int kNotSupported = 80;        // operation the file's driver does not have
inline constexpr int kStoreError = 90;          // see fileCode/fileText

// The store's own codes for failures that are not SQLite's.
inline constexpr int kStoreWrongOwner = 1001;  // made under another owner password
inline constexpr int kStoreNotOurs = 1002;     // a database, but not a record file of ours
inline constexpr int kStoreUnsafeFile = 1003;  // a link, another user's file, or open to others: not opened

struct [[nodiscard]] Status {
  int code = kNoError;
  std::string text;
  int fileCode = 0;  // with code 90: the store's own code
  std::string fileText;

  bool ok() const { return code == kNoError; }
  static Status Ok() { return {}; }
  static Status Error(int code, std::string text) { return {code, std::move(text), 0, {}}; }
  static Status Store(int fileCode, std::string fileText) {
    return {kStoreError, "Record store error", fileCode, std::move(fileText)};
  }
};

// The runtime's text for a code ("File not found", ...).
const char* errorText(int code);

}  // namespace ledra
