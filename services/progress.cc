// PROGRESS: a window with the bar picture and a message, no buttons.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "fenum/windows.h"
#include "framework/procedure.h"

namespace fenum {

// Builds a modal dialog with no buttons on the stack and returns only when runModal does, because
// nothing here closes it. The placeholder prompt is replaced at once by message, decoded as UTF-8
// with its explicit length, so the text need not be null-terminated.
void PROGRESS(std::string_view message) {
  QDialog dialog;
  dialog.setObjectName("PROGRESS");
  dialog.setWindowTitle("Tirva");
  auto* bar = new QLabel(&dialog);
  bar->setObjectName("IMAGE");
  bar->setPixmap(QPixmap(":/fenum/bar.png"));
  auto* prompt = new QLabel("Sedang proses.......", &dialog);
  prompt->setObjectName("PROMPT");
  prompt->setText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(bar);
  layout->addWidget(prompt);
  framework::runModal(dialog, "PROGRESS", {.caption = {}, .helpTopic = "Pengantar.htm"});
}

}  // namespace fenum
