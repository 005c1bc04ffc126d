/*
 * Maps each record error code to the English message reported with it; any code not listed gets
 * "Unknown error".
 */
#include "ledra/record_errors.h"

namespace ledra {

// Every result is a string literal, so a caller may keep the pointer.
const char* errorText(int code) {
  switch (code) {
    case kNoError: return "No error";
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case kAccessDenied: return "Access denied";
    case kRecordNotAvailable: return "Record not available";
    case kFileNotOpen: return "File not open";
    case kDuplicateKey: return "Creates duplicate key";
    case kKeyRebuildNeeded: return "Key file must be rebuilt";
    case kInvalidDeclaration: return "Invalid record declaration";
    case kExclusiveRequired: return "Exclusive access required";
    case kNotSupported: return "Function not supported";
    case kStoreError: return "Record store error";
    default: return "Unknown error";
  }
}

}  // namespace ledra
