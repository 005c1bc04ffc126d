// TERMINAL: the window "Terminal" that sends one AT command at a time.
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "fenum/windows.h"
#include "framework/commands.h"
#include "framework/fonts.h"
#include "framework/procedure.h"

namespace fenum {

namespace {

// A modal window for one AT command at a time. The entry text goes through sendTerminalCommand to
// component_, and the reply replaces whatever the answer area showed before.
class TerminalDialog : public QDialog {
 public:
  explicit TerminalDialog(automation::Object* component) : component_(component) {
    setObjectName("TERMINAL");
    setWindowTitle("Terminal");

    auto* prompt = new QLabel("AT Command :", this);
    command_ = new QLineEdit(this);
    command_->setObjectName("AT_COMMAND");
    command_->setMaxLength(100);
    command_->setFont(framework::fixedFont());
    prompt->setBuddy(command_);
    // This button has only an icon, so the tooltip is its only label.
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    ok->setObjectName("OK");
    ok->setToolTip("Kirim perintah");
    answer_ = new QPlainTextEdit(this);
    answer_->setObjectName("AT_ANSWER");
    answer_->setFont(framework::fixedFont());
    answer_->setReadOnly(true);
    // The minimum size fits about 60 wide characters and 12 lines of the fixed font without
    // scrolling.
    answer_->setMinimumSize(answer_->fontMetrics().horizontalAdvance(QString(60, 'M')),
                            answer_->fontMetrics().lineSpacing() * 12);

    auto* layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(command_, 0, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(answer_, 1, 0, 1, 3);

    framework::setDefaultButton(ok);  // Enter in the entry sends
    connect(ok, &QPushButton::clicked, this, &TerminalDialog::execute);
    command_->setFocus();
  }

 private:
  // When sendTerminalCommand gives no answer (no component, or a command that is blank after
  // trimming), the earlier reply stays on screen. A reply it does give is cut to at most 1024
  // characters.
  void execute() {
    const std::optional<std::string> answer = sendTerminalCommand(component_, command_->text().toStdString());
    if (!answer) return;
    // Modems end lines with CR LF, sometimes a bare CR.
    answer_->setPlainText(QString::fromStdString(*answer).replace("\r\n", "\n").replace('\r', '\n'));
  }

  // The dialog never deletes this pointer. It may be null, and then every send is refused.
  automation::Object* component_;
  QLineEdit* command_;
  QPlainTextEdit* answer_;
};

}  // namespace

// Builds the dialog on the stack and runs it modally under the name "TERMINAL", with "Koneksi.htm"
// as its help topic.
void TERMINAL(automation::Object* component) {
  TerminalDialog dialog(component);
  framework::runModal(dialog, "TERMINAL", {.caption = {}, .helpTopic = "Koneksi.htm"});
}

}  // namespace fenum
