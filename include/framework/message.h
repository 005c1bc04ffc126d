// The one message function of the window layer.
//
// Every message box of the program goes through message(): the text (line
// breaks as "\n"), the caption, an icon and the buttons written as one text,
// "&Ya|&Tidak" ("&" marks the accelerator letter, "|" separates buttons),
// with the 1-based default button. It returns the 1-based number of the
// button chosen; closing the box without a button gives the default's
// number... for a box with one button, 1.
//
// Tests replace the display with setMessageHandler() (see ScriptedAnswers
// in framework/scripted_answers.h), so no test ever waits on a real box.
#pragma once

#include <QString>
#include <functional>

class QWidget;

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

// Replaces how messages are shown; an empty handler restores the real boxes.
using MessageHandler = std::function<int(const MessageRequest&)>;
void setMessageHandler(MessageHandler handler);

}  // namespace framework
