// DETIL_SMS: one SMS in full, with the name of the contact whose number it
// carries and the length of its text.
#include "quira/detil_sms.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/fonts.h"
#include "framework/formats.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "ledra/module.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace quira {
namespace {

namespace CON = ledra::CON;

// Character limits of what the window shows. The count under the text still measures the whole
// message.
constexpr int kNumberChars = 15;
constexpr int kNameChars = 60;
constexpr int kMessageChars = 1600;

// The contact whose number is `number`: CONTACT read through
// CON:INO_HANDPHONE from that number on, the first record taken when its
// number is the same (blanks around both ignored). CONTACT must be open.
std::string contactName(const std::string& number) {
  ledra::FileManager& contacts = ledra::access(ledra::FileId::CONTACT);
  const std::string wanted = text::trimmed(number);
  contacts.buffer().blank();
  contacts.buffer().setText(CON::NO_HANDPHONE, wanted);
  if (!contacts.positionKeyValue(CON::INO_HANDPHONE).ok()) return {};
  contacts.buffer().blank();
  if (!contacts.next().ok()) return {};
  // The key lookup lands on the first number at or after `wanted`. For "0812" it may land on
  // "08123"; the trimmed comparison rejects that, so the name stays empty.
  if (text::trim(contacts.buffer().textRef(CON::NO_HANDPHONE)) != wanted) return {};
  return contacts.buffer().text(CON::NAMA);
}

// The entry is parented to `parent`, which owns it, and is named so it can be found by object
// name.
QLineEdit* readOnlyEntry(QWidget* parent, const char* name, const QString& value) {
  auto* e = new QLineEdit(value, parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  return e;
}

// A modal, read-only view of one message. Every widget is owned by the dialog through its parent
// or layout.
class DetailWindow : public QDialog {
 public:
  DetailWindow(std::int32_t date, std::int32_t time, const std::string& number, const std::string& name,
               const std::string& message, const QString& delivery) {
    setObjectName("DETIL_SMS");
    setWindowTitle(QStringLiteral("Detil SMS"));

    auto* image = new QLabel(this);
    image->setObjectName("IMAGE");
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    // Date and time share one entry, built by detailDateTime.
    auto* when = readOnlyEntry(this, "LOC:STR_TANGGAL_JAM", detailDateTime(date, time));
    auto* phone = readOnlyEntry(this, "LOC:HANDPHONE",
                                QString::fromStdString(std::string(text::cutToChars(number, kNumberChars))));
    auto* contact = readOnlyEntry(this, "LOC:NAMA_KONTAK",
                                  QString::fromStdString(std::string(text::cutToChars(name, kNameChars))));
    contact->setAccessibleName(QStringLiteral("Kontak"));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName("LOC:PESAN");
    text->setReadOnly(true);
    text->setFont(framework::fixedFont());
    text->setPlainText(QString::fromStdString(std::string(text::cutToChars(message, kMessageChars))));
    text->setTabChangesFocus(true);
    // The placeholder is replaced at once. The count comes from the uncut message, so a message
    // over 1600 characters shows more characters in the count than in the box.
    auto* count = new QLabel(QStringLiteral(" 0 Karakter"), this);
    count->setObjectName("PROMPT_KARAKTER");
    count->setText(characterCountText(static_cast<long long>(text::countChars(message))));

    auto* whenLabel = new QLabel(QStringLiteral("Tanggal  Jam : "), this);
    whenLabel->setBuddy(when);
    auto* phoneLabel = new QLabel(QStringLiteral("Nomor Handphone : "), this);
    phoneLabel->setBuddy(phone);
    auto* textLabel = new QLabel(QStringLiteral("Pesan :"), this);
    textLabel->setBuddy(text);

    auto* grid = new QGridLayout;
    grid->addWidget(whenLabel, 0, 0);
    grid->addWidget(when, 0, 1);
    grid->addWidget(phoneLabel, 1, 0);
    grid->addWidget(phone, 1, 1);
    grid->addWidget(contact, 1, 2);
    grid->addWidget(textLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(text, 2, 1, 1, 2);
    QLineEdit* status = nullptr;
    // The Status row appears only when a delivery text was given. `status` stays null otherwise,
    // and the tab order below depends on that.
    if (!delivery.isEmpty()) {
      status = readOnlyEntry(this, "LOC:STATUS_KIRIM", delivery);
      auto* statusLabel = new QLabel(QStringLiteral("Status : "), this);
      statusLabel->setBuddy(status);
      grid->addWidget(statusLabel, 3, 0);
      grid->addWidget(status, 3, 1, 1, 2);
    }
    // Only the third column stretches, so extra width goes to the contact name and to the spanning
    // text and status.
    grid->setColumnStretch(2, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count);
    bottom->addStretch(1);
    const auto buttons =
        framework::addButtons(bottom, this, {{"KELUAR", QStringLiteral("&Keluar"), {}, [this] { accept(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(560, 380);
    setTabOrder(when, phone);
    setTabOrder(phone, contact);
    setTabOrder(contact, text);
    // The tab chain ends on the Keluar button, passing through the status entry only when it
    // exists.
    setTabOrder(text, status ? static_cast<QWidget*>(status) : buttons[0]);
    if (status) setTabOrder(status, buttons[0]);
    // Focus starts on Keluar, so Enter or Escape closes the window without moving through the
    // read-only fields.
    buttons[0]->setFocus();
  }
};

}  // namespace

// Trimmed so that an empty date or time part leaves no stray space at either end.
QString detailDateTime(std::int32_t date, std::int32_t time) {
  return (framework::formatDate(date, framework::Format::DateDMY) + QLatin1Char(' ') +
          framework::formatTime(time, framework::Format::TimeH))
      .trimmed();
}

// The number is formatted by formatCount and followed by " Karakter".
QString characterCountText(long long characters) {
  return framework::formatCount(characters) + QStringLiteral(" Karakter");
}

void DETIL_SMS(std::int32_t date, std::int32_t time, const std::string& phoneNumber, const std::string& message,
               const QString& delivery) {
  // CONTACT is opened for this call only. Whether it opened decides whether the name lookup runs.
  framework::OpenFiles files({ledra::FileId::CONTACT});
  // Without the contact file the window still shows the message, nameless.
  DetailWindow window(date, time, phoneNumber, files.ok() ? contactName(phoneNumber) : std::string(), message,
                      delivery);
  // Runs the window modally, with DetilSMS.htm as its help topic.
  framework::runModal(window, QStringLiteral("DETIL_SMS"), {.caption = {}, .helpTopic = QStringLiteral("DetilSMS.htm")});
}

}  // namespace quira
