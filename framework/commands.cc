#include "framework/commands.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace framework {
namespace {

// Return, or Enter of the keypad, without Ctrl, Alt or Shift.
bool isEnterKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         !(key->modifiers() & ~Qt::KeypadModifier);
}

// A text entry: where Enter means "done" and may press the window's default.
bool isEntry(const QWidget* w) {
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
  const auto* list = qobject_cast<const QComboBox*>(w);
  return list && list->isEditable();
}

// Enter on the button it watches presses that button.
class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_ || !isEnterKey(event)) return false;
    event->accept();
    if (button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QAbstractButton* button_;
};

// Enter that reaches the window (no child took it) presses the default
// button only when the focus is in an entry; from anything else (a check
// box, a tab) it does nothing, so it never presses a button the person
// did not choose.
class DefaultOnEnter : public QObject {
 public:
  DefaultOnEnter(QWidget* window, QPushButton* button) : QObject(window), window_(window), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || !isEnterKey(event)) return false;
    event->accept();
    if (button_ && isEntry(QApplication::focusWidget()) && button_->isEnabled() && button_->isVisible())
      button_->click();
    return true;
  }

 private:
  QWidget* window_;
  QPointer<QPushButton> button_;
};

}  // namespace

void pressOnEnter(QAbstractButton* button) {
  // Qt's own auto-default moves the window's default to the focused button
  // and keeps the last one focused as the default afterwards; the filter
  // gives the plain rule instead.
  if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
  button->installEventFilter(new EnterPresses(button));
}

void setDefaultButton(QPushButton* button) {
  pressOnEnter(button);
  button->setDefault(true);  // drawn as the default; screen readers announce it
  QWidget* window = button->window();
  window->installEventFilter(new DefaultOnEnter(window, button));
}

QPushButton* commandButton(QWidget* window, const Command& command) {
  auto* button = new QPushButton(command.text, window);
  button->setObjectName(QString::fromUtf8(command.name));
  if (!command.tip.isEmpty()) button->setToolTip(command.tip);
  pressOnEnter(button);
  if (command.action) QObject::connect(button, &QPushButton::clicked, window, command.action);
  if (!command.key.isEmpty() && command.action) {
    auto* key = new QShortcut(command.key, window);
    key->setObjectName(QStringLiteral("KEY_") + QString::fromUtf8(command.name));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, command.action);
  }
  return button;
}

std::vector<QPushButton*> addButtons(QBoxLayout* row, QWidget* window, const std::vector<Command>& commands) {
  std::vector<QPushButton*> buttons;
  for (const Command& c : commands) {
    buttons.push_back(commandButton(window, c));
    row->addWidget(buttons.back());
  }
  return buttons;
}

}  // namespace framework
