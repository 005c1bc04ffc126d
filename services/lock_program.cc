// LOCK_PROGRAM: the window "Akses" that asks for the lock password.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "fenum/lock_password.h"
#include "fenum/windows.h"
#include "framework/commands.h"
#include "framework/message.h"
#include "framework/procedure.h"
#include "ledra/globals.h"

namespace fenum {

namespace {

// Results of the window (see fenum/windows.h).
constexpr std::uint8_t kRight = 0;
// kExitConfirmed is set only when the person answered Ya to the exit question, and kExitUnasked
// when no question was asked. kClosed is the starting value, left when neither OK with the right
// password nor Keluar ends the window.
constexpr std::uint8_t kExitConfirmed = 1;
constexpr std::uint8_t kExitUnasked = 2;
constexpr std::uint8_t kClosed = 5;

class LockDialog : public QDialog {
 public:
  explicit LockDialog(bool askBeforeExit) : askBeforeExit_(askBeforeExit) {
    setObjectName("LOCK_PROGRAM");
    setWindowTitle("Akses");

    auto* image = new QLabel(this);
    image->setObjectName("IMAGE");
    image->setPixmap(QPixmap(":/fenum/lock.png"));
    auto* prompt = new QLabel("Masukkan password untuk masuk ke program", this);
    password_ = new QLineEdit(this);
    password_->setObjectName("PASSWORD");
    password_->setEchoMode(QLineEdit::Password);
    // Ten characters matches the width of clear-text passwords. lockPasswordMatches also drops
    // trailing blanks, so an entry "abc  " matches a stored "abc".
    password_->setMaxLength(10);
    // The desktop's input methods and completers must not learn the password.
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    prompt->setBuddy(password_);

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OK");
    auto* keluar = new QPushButton(" &Keluar", this);
    keluar->setObjectName("KELUAR");

    auto* right = new QVBoxLayout;
    right->addWidget(prompt);
    right->addWidget(password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(keluar);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image, 0, Qt::AlignTop);
    layout->addLayout(right);

    framework::setDefaultButton(ok);  // Enter in the entry is the same as "&OK"
    framework::pressOnEnter(keluar);
    connect(ok, &QPushButton::clicked, this, &LockDialog::check);
    connect(keluar, &QPushButton::clicked, this, &LockDialog::exitProgram);
    password_->setFocus();
  }

  std::uint8_t result() const { return result_; }

 private:
  void check() {
    // The global holds either an Argon2 hash or an older clear value, and lockPasswordMatches
    // tells them apart. An empty stored value matches only an entry that is empty or made only of
    // blanks.
    if (lockPasswordMatches(password_->text().toStdString(), ledra::glo::PASSWORD.value())) {
      result_ = kRight;
      accept();
      return;
    }
    framework::message("Password salah!", "Tirva", framework::Icon::Information, "&OK", 1);
    password_->setFocus();  // the entry keeps what was typed
  }

  void exitProgram() {
    if (askBeforeExit_) {
      // Any answer but the first button, Ya, returns here without closing, so the lock window
      // stays up with result_ unchanged.
      if (framework::message("Keluar dari Tirva ?", "Tirva", framework::Icon::Question, "&Ya|&Tidak", 2) != 1)
        return;
      result_ = kExitConfirmed;
    } else {
      result_ = kExitUnasked;
    }
    accept();
  }

  bool askBeforeExit_;
  QLineEdit* password_;
  // Stays kClosed unless check or exitProgram sets it before accept, so closing the window any
  // other way reports kClosed.
  std::uint8_t result_ = kClosed;
};

}  // namespace

std::uint8_t LOCK_PROGRAM(std::uint8_t askBeforeExit) {
  LockDialog dialog(askBeforeExit != 0);
  framework::runModal(dialog, "LOCK_PROGRAM", {.caption = {}, .helpTopic = "Proteksi.htm"});
  // Read after runModal returns, while the stack dialog still exists.
  return dialog.result();
}

}  // namespace fenum
