#include "cek_pulsa.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fenum/config.h"
#include "framework/commands.h"
#include "framework/message.h"
#include "framework/procedure.h"
#include "framework/wait_cursor.h"
#include "ledra/activity.h"
#include "phone_connection.h"
#include "text/ascii.h"

namespace tirva {
namespace {

constexpr const char* kDefaultCode = "*888#";

class CekPulsaWindow : public QDialog {
 public:
  explicit CekPulsaWindow(PhoneConnection& phone) : phone_(phone) {
    setObjectName("Cek_Pulsa");
    setWindowTitle(QStringLiteral("Cek Pulsa"));

    auto* fields = new QGridLayout;
    code_ = entry("KODE", 20);
    std::string stored = text::trimmed(fenum::GET_KONFIGURASI(fenum::settings::KODEPULSA));
    code_->setText(QString::fromStdString(stored.empty() ? kDefaultCode : stored));
    addLabel(fields, 0, QStringLiteral("K&ode USSD :"), code_);
    fields->addWidget(code_, 0, 1);

    answer_ = new QPlainTextEdit(this);
    answer_->setObjectName("JAWABAN");
    answer_->setReadOnly(true);
    // Read-only, yet reachable by Tab and readable line by line.
    answer_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    answer_->setTabChangesFocus(true);
    answer_->setAccessibleName(QStringLiteral("Jawaban"));
    answer_->setMinimumSize(360, 140);
    addLabel(fields, 1, QStringLiteral("&Jawaban :"), answer_);
    fields->addWidget(answer_, 1, 1);

    reply_ = entry("BALASAN", 40);
    addLabel(fields, 2, QStringLiteral("B&alasan :"), reply_);
    fields->addWidget(reply_, 2, 1);

    state_ = new QLabel(this);
    state_->setObjectName("STATUS");
    fields->addWidget(state_, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto made = framework::addButtons(
        buttons, this,
        {{"KIRIM", QStringLiteral(" &Kirim"), QStringLiteral("Mengirim kode USSD ke jaringan"), [this] { send(); }},
         {"BALAS", QStringLiteral(" &Balas"), QStringLiteral("Mengirim balasan ke menu jaringan"), [this] { reply(); }},
         {"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    replyButton_ = made[1];
    // Tab goes as the work does: code, " &Kirim", the answer, the reply,
    // " &Balas", " &Keluar".
    QWidget* const order[] = {code_, made[0], answer_, reply_, made[1], made[2]};
    for (std::size_t i = 1; i < std::size(order); ++i)
      QWidget::setTabOrder(order[i - 1], order[i]);
    // Enter in an entry sends what it holds; on a button, presses that button.
    connect(code_, &QLineEdit::returnPressed, this, [this] { send(); });
    connect(reply_, &QLineEdit::returnPressed, this, [this] { reply(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    showSession(false);
    code_->setFocus();
  }

  // Esc, " &Keluar" and closing the window all end an open session.
  void done(int result) override {
    if (open_) {
      ledra::ActivityScope phoneWork(ledra::Activity::PhoneWork);
      phone_.phone().cancelUssd();
      open_ = false;
    }
    QDialog::done(result);
  }

 private:
  QLineEdit* entry(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
  }
  void addLabel(QGridLayout* grid, int row, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);  // Alt+letter and the screen reader's name
    grid->addWidget(label, row, 0, Qt::AlignTop);
  }

  // The reply entry and " &Balas" only while the network waits for a reply.
  void showSession(bool open) {
    open_ = open;
    reply_->setEnabled(open);
    replyButton_->setEnabled(open);
    reply_->clear();
  }

  void send() {
    const std::string code = text::trimmed(code_->text().toStdString());
    if (code.empty()) {
      framework::warn(QStringLiteral("Kode USSD belum diisi."));
      code_->setFocus();
      return;
    }
    if (open_) {  // a new code starts a new session
      phone_.phone().cancelUssd();
      showSession(false);
    }
    // The code that got an answer is offered next time; when it cannot be
    // stored the answer still stands, only the old code is offered again.
    if (ask(code)) (void)fenum::UPDATE_KONFIGURASI(code, fenum::settings::KODEPULSA);
  }

  void reply() {
    const std::string text = text::trimmed(reply_->text().toStdString());
    if (!open_ || text.empty()) {
      reply_->setFocus();
      return;
    }
    (void)ask(text);
  }

  // Hands `request` to the network and shows what comes back. True when
  // the network answered.
  bool ask(const std::string& request) {
    if (!phone_.hasObject() || !phone_.IsPhoneConnected()) return false;  // the check has said why
    state_->setText(QStringLiteral("Menunggu jawaban jaringan..."));
    std::string answer;
    bool open = false;
    {
      framework::WaitCursor busy;
      ledra::ActivityScope phoneWork(ledra::Activity::PhoneWork);
      answer = phone_.phone().sendUssd(request);
      if (answer.empty()) phone_.readError();
      open = phone_.phone().ussdSessionOpen();
    }
    if (answer.empty()) {
      showSession(false);
      state_->setText(QStringLiteral("Tidak ada jawaban."));
      framework::warn(QStringLiteral("Kode USSD tidak mendapat jawaban dari jaringan.\nErrorcode : %1\nDescription : %2")
                          .arg(phone_.lastErrorCode())
                          .arg(QString::fromStdString(phone_.lastErrorDescription())));
      code_->setFocus();
      return false;
    }
    answer_->setPlainText(QString::fromStdString(answer));
    showSession(open);
    if (open_) {
      state_->setText(QStringLiteral("Jaringan menunggu balasan."));
      reply_->setFocus();
    } else {
      state_->setText(QStringLiteral("Selesai."));
      answer_->setFocus();
    }
    return true;
  }

  PhoneConnection& phone_;
  QLineEdit* code_;
  QPlainTextEdit* answer_;
  QLineEdit* reply_;
  QLabel* state_;
  QPushButton* replyButton_;
  bool open_ = false;
};

}  // namespace

void Cek_Pulsa(PhoneConnection& phone) {
  CekPulsaWindow window(phone);
  framework::runModal(window, QStringLiteral("Cek_Pulsa"), {.caption = {}, .helpTopic = QStringLiteral("CekPulsa.htm")});
}

}  // namespace tirva
