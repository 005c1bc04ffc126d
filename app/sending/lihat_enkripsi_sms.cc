/*
 * Enciphers a message with the current key word under a wait cursor, then shows the hex result in
 * a read-only fixed-width view with its character count and a Keluar button.
 */
#include "lihat_enkripsi_sms.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "cifra/cifra.h"
#include "framework/commands.h"
#include "framework/fonts.h"
#include "framework/procedure.h"
#include "framework/wait_cursor.h"
#include "ledra/globals.h"
#include "text/utf8.h"

namespace tirva {
namespace {

constexpr std::size_t kShownChars = 10000;  // LOC:ENKRIPSI_SMS

class EncryptedView : public QDialog {
 public:
  explicit EncryptedView(const std::string& enciphered) {
    setObjectName("Lihat_Enkripsi_SMS");
    setWindowTitle(QStringLiteral("Enkripsi SMS"));
    const std::string shown(text::cutToChars(enciphered, kShownChars));
    auto* label = new QLabel(QStringLiteral("&SMS yang dienkripsi :"), this);
    auto* view = new QPlainTextEdit(QString::fromStdString(shown), this);
    view->setObjectName("LOC:ENKRIPSI_SMS");
    view->setReadOnly(true);
    view->setFont(framework::fixedFont());
    label->setBuddy(view);
    // The count is of the shown text after the cut, so a longer ciphertext counts as at most
    // 10000.
    auto* count = new QLabel(QString::number(text::countChars(shown)) + QStringLiteral(" karakter. Maks 1600"), this);
    count->setObjectName("PROMPT_KARAKTER");
    auto* row = new QHBoxLayout;
    row->addWidget(count);
    row->addStretch(1);
    framework::addButtons(row, this, {{"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(view, 1);
    layout->addLayout(row);
    resize(520, 320);
  }
};

}  // namespace

void Lihat_Enkripsi_SMS(const std::string& text) {
  std::string enciphered;
  {
    // The cursor's scope ends before the dialog opens, so it shows only while enciphering.
    framework::WaitCursor wait;  // the first use of a key word derives the key
    // A failed encryption shows nothing rather than a text that opens to nothing.
    enciphered = cifra::ENCRYPTHEX_SMS(text, ledra::glo::KODE_ENKRIPSI.value()).hex;
  }
  EncryptedView dialog(enciphered);
  framework::runModal(dialog, QStringLiteral("Lihat_Enkripsi_SMS"), {.helpTopic = QStringLiteral("Kirim_SMS.htm")});
}

}  // namespace tirva
