// INFORMASI_HANDPHONE: the window "Informasi Handphone".
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fenum/windows.h"
#include "framework/clipboard.h"
#include "framework/commands.h"
#include "framework/fonts.h"
#include "framework/procedure.h"

namespace fenum {

namespace {

// Shows phoneInfoText in an editable, unwrapped, fixed-pitch box. Keluar accepts the dialog, and
// Copy puts the box's current text on the clipboard.
class PhoneInfoDialog : public QDialog {
 public:
  PhoneInfoDialog() {
    setObjectName("INFORMASI_HANDPHONE");
    setWindowTitle("Informasi Handphone");

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("TEXT");
    text_->setFont(framework::fixedFont());
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box shows lines; CR LF is the block's line end on the clipboard.
    text_->setPlainText(QString::fromStdString(phoneInfoText()).replace("\r\n", "\n"));
    // The minimum size fits 60 of the widest letter across and 12 lines down, so the ten lines of
    // the block (eight values, battery and signal) show without scrolling.
    text_->setMinimumSize(text_->fontMetrics().horizontalAdvance(QString(60, 'M')),
                          text_->fontMetrics().lineSpacing() * 12);

    auto* keluar = new QPushButton("&Keluar", this);
    keluar->setObjectName("KELUAR");
    auto* copy = new QPushButton("&Copy", this);
    copy->setObjectName("COPY");
    for (QPushButton* b : {keluar, copy}) framework::pressOnEnter(b);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(keluar);
    buttons->addWidget(copy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);

    // Keluar closes the dialog as accepted; nothing is saved, so the edits made in the box are
    // lost.
    connect(keluar, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy, &QPushButton::clicked, this, [this] {
      // What the box holds now, edits included.
      framework::setClipboardText(text_->toPlainText().replace("\n", "\r\n"));
    });
  }

 private:
  QPlainTextEdit* text_;
};

}  // namespace

// Runs the dialog modally with the help topic Koneksi.htm and returns nothing.
void INFORMASI_HANDPHONE() {
  PhoneInfoDialog dialog;
  framework::runModal(dialog, "INFORMASI_HANDPHONE", {.caption = {}, .helpTopic = "Koneksi.htm"});
}

}  // namespace fenum
