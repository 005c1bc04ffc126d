// The one message function of the window layer.
//
// Every message box of the program goes through message(): the text (line
// breaks as "\n"), the caption, an icon and the buttons written as one text,
// "&Ya|&Tidak" ("&" marks the accelerator letter, "|" separates buttons),
// with the 1-based default button. It returns the 1-based number of the
// button chosen.
//
// Closing the box without choosing a button (Esc, the window's close button)
// answers the default button: for a question such as "&Ya|&Tidak" with
// default 2 that is 2, the answer that changes nothing; for a box with one
// button, 1. A default button outside 1..count is taken as 1.
//
// Tests replace the display with setMessageHandler() (see ScriptedAnswers
// in framework/scripted_answers.h), so no test ever waits on a real box.
// UI thread only.
#pragma once

#include <QString>
#include <functional>

namespace framework {

enum class Icon { Information, Warning, Question };

struct MessageRequest {
  QString text;
  QString caption;
  Icon icon;
  QString buttons;  // "&Ya|&Tidak"
  int defaultButton;
};

int message(const QString& text, const QString& caption = QStringLiteral("Tirva"),
            Icon icon = Icon::Information, const QString& buttons = QStringLiteral("&OK"),
            int defaultButton = 1);

// The fixed shapes the program's messages take, all with the caption "Tirva":
// a notice with an information icon and "&OK"; a warning (record-store and
// phone errors) with a warning icon and "&OK"; a question with a question
// icon, "&Ya|&Tidak" and "&Tidak" as default, true when "&Ya" was chosen.
void inform(const QString& text);
void warn(const QString& text);
bool ask(const QString& text);

// Replaces how messages are shown; an empty handler restores the real boxes.
// Returns the handler that was installed before (empty for the real boxes),
// so a temporary handler can put it back.
using MessageHandler = std::function<int(const MessageRequest&)>;
MessageHandler setMessageHandler(MessageHandler handler);

// The button texts of a button list: "&Ya|&Tidak" -> {"&Ya", "&Tidak"}.
// Blanks around each text are dropped; an empty list gives {"&OK"}.
QStringList buttonTexts(const QString& buttons);

}  // namespace framework
