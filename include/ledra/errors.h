// ERRORCLASS: turns failures of the record access objects into messages.
//
// The access objects (FILEMANAGER) fill in the context of a failure (file,
// key, the store's and the runtime's error code and text) and then call
// throwError(id). The error object looks the id up in its table, substitutes
// the placeholders of the message template and acts by the error's level.
// What the user sees goes through an ErrorDisplay handed in from outside: the
// window layer plugs in its message boxes, tests plug in a recorder.
//
// Not thread-safe; the program reports errors from its one UI thread.
#pragma once

#include <string>
#include <string_view>

namespace ledra {

// Levels of the error table. A caller treats any non-zero level as "not done".
enum Level : int {
  LevelBenign = 0,
  LevelUser = 1,     // a question to the user
  LevelProgram = 2,  // a program error: handled as fatal
  LevelFatal = 3,
  LevelCancel = 4,
  LevelNotify = 5,
};

enum class Icon { Information, Exclamation, Question, Warning };

class ErrorDisplay {
 public:
  virtual ~ErrorDisplay() = default;
  // Shows `text` ("|" already turned into line breaks) in a window titled
  // `title`. `buttons` is the button list as one text ("&Yes|&No", "O&k").
  // Returns the 1-based number of the button chosen.
  virtual int message(const std::string& text, const std::string& title, Icon icon,
                      const std::string& buttons, int defaultButton) = 0;
  // Ends the program after a fatal message was shown. The default ends the
  // process with exit code 1. A display that returns (tests) makes
  // throwError return the fatal level instead.
  virtual void endProgram();
};

// Writes messages to standard error and answers every question with its
// default button: the display used until the window layer installs its own.
class StderrDisplay : public ErrorDisplay {
 public:
  int message(const std::string& text, const std::string& title, Icon icon,
              const std::string& buttons, int defaultButton) override;
};

class ErrorClass {
 public:
  ErrorClass();

  // The display stays owned by the caller and must outlive its use here.
  // nullptr restores the standard-error display.
  void setDisplay(ErrorDisplay* display);

  // Context of the error about to be reported.
  void setFile(const std::string& displayName);
  void setKey(const std::string& keyName);
  void setField(const std::string& fieldName);
  void setMessage(const std::string& message);
  void setProcedure(const std::string& procedure);
  void setCategory(const std::string& category);
  // The runtime's error code and text (the record layer's codes: 2 not
  // found, 5 access denied, 33 end of file, 90 store error, ...).
  void setError(int code, const std::string& text);
  // The record store's own code and text, for store-specific failures
  // (runtime code 90 or 100).
  void setFileError(int code, const std::string& text);

  // THROW: reports error `id` and returns its level, acting by level:
  // benign shows nothing; a question (1) or cancel (4) asks "&Yes|&No" and
  // returns 0 for Yes, 4 for No; notify (5) shows "O&k" and returns 5; fatal
  // (3), program error (2) and unknown levels show the text followed by
  // "  Press OK to end this application" and end the program.
  int throwError(int id);
  // Same as setFile(file) + throwError(id).
  int throwFile(int id, const std::string& file);

  // The message of error `id` with every placeholder substituted, "|" kept.
  // Placeholders are replaced once, in the template only, trying at each "%"
  // in this order: %FileErrorCode, %FileError, %File, %Key, %ErrorCode,
  // %ErrorText (text + " (" + code + ")", the store's pair when the runtime
  // code is 90 or 100), %Error, %Message, %Field, %Procedure, %Category,
  // %Previous. An id missing from the table gives "Unknown error id N." as a
  // program error.
  std::string substitutedMessage(int id) const;
  // Substitutes the placeholders (as above) in any template.
  std::string substitute(std::string_view tmpl) const;
  // The same text as shown to the user: the template's "|" are line breaks.
  std::string shownMessage(int id) const;
  int levelOf(int id) const;
  std::string titleOf(int id) const;
  // Text of the error reported last (the "%Previous" placeholder).
  const std::string& previousMessage() const { return previous_; }
  int lastErrorId() const { return lastId_; }

  // Level handlers, also usable directly. Each remembers the message as the
  // next "%Previous". takeProgram and takeOther act as takeFatal.
  int takeBenign(int id);
  int takeUser(int id);
  int takeProgram(int id);
  int takeFatal(int id);
  int takeNotify(int id);
  int takeOther(int id);

 private:
  std::string templateOf(int id) const;
  void remember(int id);

  ErrorDisplay* display_;
  std::string file_, key_, field_, message_, procedure_, category_;
  int errorCode_ = 0, fileErrorCode_ = 0;
  std::string errorText_, fileErrorText_;
  std::string previous_;
  int lastId_ = 0;
};

}  // namespace ledra
