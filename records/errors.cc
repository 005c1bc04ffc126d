// ERRORCLASS: the error table, placeholder substitution and the level
// handlers. See include/ledra/errors.h for the contract.
#include "ledra/errors.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace ledra {
namespace {

// One row of the error table. The level decides which handler shows it. The message is a template
// with % placeholders, and a "|" in it marks a line break.
struct ErrorEntry {
  int id;
  int level;
  const char* title;
  const char* message;
};

// The whole table, ordered by id. Ids 22 and 32 are not used.
constexpr std::array<ErrorEntry, 41> kErrors{{
    {1, LevelNotify, "Record Retrieval Error",
     "Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window."},
    {2, LevelNotify, "Access Denied", "Could not get write access to %File so trying read-only."},
    {3, LevelUser, "Record Added", "This record has been added to the file. Do you want to add another record?"},
    {4, LevelNotify, "Record Insert Error",
     "An error was experienced during the creation of a record.|File: %File|Error: %ErrorText."},
    {5, LevelNotify, "Add New Record?", "Record match not found, do you wish to add a new one?"},
    {6, LevelNotify, "File Access Error", "File %File could not be closed.  Error: %ErrorText."},
    {7, LevelNotify, "Record Was Not Updated", "This record was changed by another station."},
    {8, LevelNotify, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
     "Ctrl+H to recall your changes."},
    {9, LevelNotify, "Record Retrieval Error",
     "This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record "
     "from the %File file."},
    {10, LevelUser, "Changes will be lost!", "Are you sure you want to cancel?"},
    {11, LevelUser, "Confirm Delete", "Are you sure you want to delete the highlighted record?"},
    {12, LevelFatal, "File Creation Error", "Error: (%ErrorText) creating %File."},
    {13, LevelNotify, "Record was not deleted",
     "An error (%ErrorText) was experienced when deleting a record from the %File file."},
    {14, LevelNotify, "Invalid Request", "This form cannot be used to delete a record"},
    {15, LevelNotify, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message"},
    {16, LevelNotify, "Field contents error", "The value of %Field must be found in the %Message file."},
    {17, LevelNotify, "Value Error", "The value of %Field must be in the list : %Message."},
    {18, LevelNotify, "Range Error", "The value of %Field must be in range %Message."},
    {19, LevelNotify, "Range Error", "The value of %Field must be lower than %Message."},
    {20, LevelNotify, "Range Error", "The value of %Field must be higher than %Message."},
    {21, LevelNotify, "File Load Error", "%File File Load Error.  Error: %ErrorText."},
    {23, LevelNotify, "Invalid Request", "This form cannot be used to insert a record"},
    {24, LevelNotify, "Transaction cancelled", "Error: (%ErrorText) attempting to frame the transaction on %File."},
    {25, LevelNotify, "No Records", "There are no records available to process."},
    {26, LevelFatal, "File Access Error", "File %File could not be opened.  Error: %ErrorText."},
    {27, LevelNotify, "Procedure not defined", "The Procedure %Message has not been defined."},
    {28, LevelNotify, "Record was not updated",
     "An error (%ErrorText) was experienced when making changes to the %File file."},
    {29, LevelFatal, "Key was not built", "Error: (%ErrorText) repairing key for %File."},
    {30, LevelNotify, "Invalid Key", "%File key file is invalid. Key must be rebuilt."},
    {31, LevelNotify, "Record not read",
     "A record held by another station was encountered reading from the %File file."},
    {33, LevelNotify, "Referential Integrity Delete Error",
     "This record is referenced from the file %File. This record cannot be deleted while these references exist."},
    {34, LevelNotify, "Referential Integrity Update Error",
     "This record is referenced from the file %File. Linking field(s) have been restricted from change and have "
     "been reset to original values."},
    {35, LevelUser, "Auto Increment Error",
     "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: %ErrorText.|Try "
     "Again?"},
    {36, LevelUser, "Record Delete Error",
     "An error was experienced deleting this record. Do you want to try to delete it again?"},
    {37, LevelUser, "Record Update Error",
     "An error was experienced changing this record. Do you want to try to save again?"},
    {38, LevelUser, "Save Record", "Do you want to save the changes to this record?"},
    {39, LevelUser, "Beginning of File Error",
     "The beginning of the file %File was encountered. Do you want to start again from the end of the file?"},
    {40, LevelUser, "End of File Error",
     "The end of the file %File was encountered. Do you want to start again from the beginning?"},
    {41, LevelNotify, "Invalid Request", "This form cannot be used to update a record"},
    {42, LevelProgram, "File Usage Error", "Attempt to use file (%File) before it was opened"},
    {43, LevelNotify, "View Open Error",
     "Error: (%ErrorText) attempting to open the current VIEW. Filter and Range Limits ignored."},
}};

// Searches by id rather than by position, because ids 22 and 32 are missing and position no longer
// equals id-1. It returns null for any id not in the table.
const ErrorEntry* findEntry(int id) {
  for (const ErrorEntry& e : kErrors)
    if (e.id == id) return &e;
  return nullptr;
}

// `takeFatal` appends this after substitution, so a placeholder inside it would never be replaced.
constexpr std::string_view kFatalSuffix = "  Press OK to end this application";

void barsToLineBreaks(std::string& s) {
  for (char& c : s)
    if (c == '|') c = '\n';
}

// This fallback display is shared by every `ErrorClass` whose display is unset or reset to null,
// and it lives for the whole program.
StderrDisplay& stderrDisplay() {
  static StderrDisplay display;
  return display;
}

}  // namespace

// Flushes all open C output streams, then ends the process with status 1.
void ErrorDisplay::endProgram() {
  std::fflush(nullptr);
  std::exit(1);
}

// Nothing is asked: the title and text go to stderr, and the default button comes back. `takeUser`
// passes 1 as the default, so under this display every question is answered Yes and returns
// `LevelBenign`.
int StderrDisplay::message(const std::string& text, const std::string& title, Icon icon,
                           const std::string& buttons, int defaultButton) {
  std::cerr << title << ": " << text << std::endl;
  return defaultButton;
}

ErrorClass::ErrorClass() : display_(&stderrDisplay()) {}

// Passing null restores the stderr display rather than leaving no display.
void ErrorClass::setDisplay(ErrorDisplay* display) { display_ = display ? display : &stderrDisplay(); }

// These values persist across errors until replaced. A later message may therefore show a file,
// key or field set for an earlier one unless the caller sets them again.
void ErrorClass::setFile(const std::string& displayName) { file_ = displayName; }
void ErrorClass::setKey(const std::string& keyName) { key_ = keyName; }
void ErrorClass::setField(const std::string& fieldName) { field_ = fieldName; }
void ErrorClass::setMessage(const std::string& message) { message_ = message; }
void ErrorClass::setProcedure(const std::string& procedure) { procedure_ = procedure; }
void ErrorClass::setCategory(const std::string& category) { category_ = category; }

void ErrorClass::setError(int code, const std::string& text) {
  errorCode_ = code;
  errorText_ = text;
}

void ErrorClass::setFileError(int code, const std::string& text) {
  fileErrorCode_ = code;
  fileErrorText_ = text;
}

// An id missing from the table counts as `LevelProgram`, which `throwError` sends to `takeFatal`.
// Id 22, for example, ends the program with "Unknown error id 22.".
int ErrorClass::levelOf(int id) const {
  const ErrorEntry* e = findEntry(id);
  return e ? e->level : LevelProgram;
}

std::string ErrorClass::titleOf(int id) const {
  const ErrorEntry* e = findEntry(id);
  return e ? e->title : "Unknown Error";
}

std::string ErrorClass::templateOf(int id) const {
  const ErrorEntry* e = findEntry(id);
  // An id missing from the table is a slip in the caller: it is reported as
  // a program error, so it cannot pass silently as success.
  return e ? std::string(e->message) : "Unknown error id " + std::to_string(id) + ".";
}

// Replaces each known placeholder in one left-to-right pass. Unknown "%" sequences and stray "%"
// characters, as in "100%", are copied unchanged.
std::string ErrorClass::substitute(std::string_view tmpl) const {
  // The store's code and text stand in for the runtime's when the runtime
  // only says that the store failed (90) or refused (100).
  const bool storeError = errorCode_ == 90 || errorCode_ == 100;
  // For example, with `errorCode_` 90, `fileErrorCode_` 5 and `fileErrorText_` "busy", %ErrorText
  // becomes "busy (5)". With `errorCode_` 2 and text "x" it becomes "x (2)".
  const std::string errorText =
      storeError ? fileErrorText_ + " (" + std::to_string(fileErrorCode_) + ")"
                 : errorText_ + " (" + std::to_string(errorCode_) + ")";

  // Tried in this order at every "%", so a longer placeholder is never eaten
  // by a shorter one that starts it ("%FileErrorCode" before "%FileError"
  // before "%File"). Values are inserted literally: a file called "%Key.dat"
  // stays as it is, because substituted text is never scanned again.
  const std::pair<std::string_view, std::string> placeholders[] = {
      {"%FileErrorCode", std::to_string(fileErrorCode_)},
      {"%FileError", fileErrorText_},
      {"%File", file_},
      {"%Key", key_},
      {"%ErrorCode", std::to_string(errorCode_)},
      {"%ErrorText", errorText},
      {"%Error", errorText_},
      {"%Message", message_},
      {"%Field", field_},
      {"%Procedure", procedure_},
      {"%Category", category_},
      {"%Previous", previous_},
  };

  std::string out;
  out.reserve(tmpl.size() + 64);
  for (std::size_t i = 0; i < tmpl.size();) {
    bool replaced = false;
    if (tmpl[i] == '%') {
      for (const auto& [name, value] : placeholders) {
        // `substr` clamps at the end of the template, so a "%" near the end compares a shorter
        // piece and simply fails to match.
        if (tmpl.substr(i, name.size()) == name) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += tmpl[i++];
  }
  return out;
}

// Keeps the "|" characters, unlike `shownMessage`. This is the form `remember` stores.
std::string ErrorClass::substitutedMessage(int id) const { return substitute(templateOf(id)); }

std::string ErrorClass::shownMessage(int id) const {
  // Bars of the template become line breaks before substitution, so that a
  // "|" inside a file name or message is shown as typed.
  std::string tmpl = templateOf(id);
  barsToLineBreaks(tmpl);
  return substitute(tmpl);
}

// The stored message becomes %Previous. `takeUser`, `takeNotify` and `takeFatal` build their text
// before calling this, so %Previous in a message refers to the error before it.
void ErrorClass::remember(int id) {
  previous_ = substitutedMessage(id);
  lastId_ = id;
}

// Sets the file name and throws, so %File names this file. Every other stored value stays as it
// was.
int ErrorClass::throwFile(int id, const std::string& file) {
  setFile(file);
  return throwError(id);
}

// `LevelCancel` entries are asked as Yes/No questions, like `LevelUser`. Any level the switch does
// not name goes to `takeOther`, which is fatal.
int ErrorClass::throwError(int id) {
  switch (levelOf(id)) {
    case LevelBenign: return takeBenign(id);
    case LevelUser: return takeUser(id);
    case LevelCancel: return takeUser(id);
    case LevelNotify: return takeNotify(id);
    case LevelFatal: return takeFatal(id);
    case LevelProgram: return takeProgram(id);
    default: return takeOther(id);
  }
}

// Nothing is shown. The message is only stored for %Previous.
int ErrorClass::takeBenign(int id) {
  remember(id);
  return LevelBenign;
}

// Button 1 (Yes) gives `LevelBenign`; any other answer gives `LevelCancel`.
int ErrorClass::takeUser(int id) {
  const std::string text = shownMessage(id);
  remember(id);
  const int button = display_->message(text, titleOf(id), Icon::Exclamation, "&Yes|&No", 1);
  return button == 1 ? LevelBenign : LevelCancel;
}

int ErrorClass::takeNotify(int id) {
  const std::string text = shownMessage(id);
  remember(id);
  display_->message(text, titleOf(id), Icon::Information, "O&k", 1);
  return LevelNotify;
}

// The suffix is added after substitution and storing, so %Previous never contains it. The return
// is reached only if the display's `endProgram` comes back.
int ErrorClass::takeFatal(int id) {
  std::string text = shownMessage(id);
  remember(id);
  text += kFatalSuffix;
  display_->message(text, titleOf(id), Icon::Information, "O&k", 1);
  display_->endProgram();
  return LevelFatal;
}

int ErrorClass::takeProgram(int id) { return takeFatal(id); }
int ErrorClass::takeOther(int id) { return takeFatal(id); }

}  // namespace ledra
