// The one message function: a QMessageBox built from the program's button
// list, or the handler a test installed.
#include "framework/message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace framework {
namespace {

MessageHandler& handler() {
  static MessageHandler h;
  return h;
}

QMessageBox::Icon boxIcon(Icon icon) {
  switch (icon) {
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Information: break;
  }
  return QMessageBox::Information;
}

int showBox(const MessageRequest& r) {
  const QStringList texts = buttonTexts(r.buttons);
  const int defaultButton = (r.defaultButton >= 1 && r.defaultButton <= texts.size()) ? r.defaultButton : 1;
  QMessageBox box(boxIcon(r.icon), r.caption, r.text, QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setTextFormat(Qt::PlainText);  // texts hold user data (names, SMS): never markup
  std::vector<QPushButton*> buttons;
  for (const QString& t : texts) {
    // AcceptRole for all: the role only matters to QMessageBox's layout and
    // escape handling, which we set ourselves.
    buttons.push_back(box.addButton(t, QMessageBox::AcceptRole));
  }
  box.setDefaultButton(buttons[defaultButton - 1]);
  box.setEscapeButton(buttons[defaultButton - 1]);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i) + 1;
  return defaultButton;  // closed without a button
}

}  // namespace

QStringList buttonTexts(const QString& buttons) {
  QStringList out;
  for (const QString& part : buttons.split(QLatin1Char('|'))) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out << t;
  }
  if (out.isEmpty()) out << QStringLiteral("&OK");
  return out;
}

int message(const QString& text, const QString& caption, Icon icon, const QString& buttons, int defaultButton) {
  const MessageRequest request{text, caption, icon, buttons, defaultButton};
  if (handler()) return handler()(request);
  return showBox(request);
}

MessageHandler setMessageHandler(MessageHandler h) {
  MessageHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

void inform(const QString& text) { message(text, QStringLiteral("Tirva"), Icon::Information, QStringLiteral("&OK"), 1); }

void warn(const QString& text) { message(text, QStringLiteral("Tirva"), Icon::Warning, QStringLiteral("&OK"), 1); }

bool ask(const QString& text) {
  return message(text, QStringLiteral("Tirva"), Icon::Question, QStringLiteral("&Ya|&Tidak"), 2) == 1;
}

}  // namespace framework
