#include "framework/commands.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace framework {

QPushButton* commandButton(QWidget* window, const Command& command) {
  auto* button = new QPushButton(command.text, window);
  button->setObjectName(QString::fromUtf8(command.name));
  if (!command.tip.isEmpty()) button->setToolTip(command.tip);
  // Enter presses the button that has the focus, never a hidden default.
  button->setAutoDefault(false);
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
