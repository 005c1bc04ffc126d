// KONTRIBUSI_BALIK: the window "Kontribusi Balik" inviting users to help.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "fenum/windows.h"
#include "framework/commands.h"
#include "framework/procedure.h"

namespace fenum {

namespace {

// The invitation. It names no account or payment details: help reaches the
// project through its page (menu Program - Website).
constexpr const char* kInvitation =
    "<p><b>Tirva gratis dan akan tetap gratis.</b></p>"
    "<p>Anda bisa ikut membuat Tirva lebih baik:</p>"
    "<ul>"
    "<li><b>Laporkan handphone atau modem Anda.</b> Ceritakan merek, model dan "
    "kabel data yang Anda pakai, dan apakah kirim SMS, sinkronisasi Inbox dan "
    "informasi handphone berjalan dengan baik. Laporan seperti ini menambah daftar "
    "perangkat yang sudah teruji.</li>"
    "<li><b>Kirim saran dan laporan kesalahan.</b> Tuliskan langkah yang Anda "
    "lakukan dan apa yang terjadi.</li>"
    "<li><b>Bantu pengembangan.</b> Perbaikan program, terjemahan, halaman bantuan, "
    "atau pinjaman perangkat untuk pengujian selalu diterima.</li>"
    "</ul>"
    "<p>Semua bantuan disampaikan lewat halaman proyek Tirva: buka menu "
    "<i>Program - Website</i>.</p>"
    "<p>Terima kasih atas dukungan Anda!</p>";

// A modal dialog with the image beside the rich-text invitation and one Keluar button; it keeps no
// state, so each call to KONTRIBUSI_BALIK builds a fresh one.
class ContributionDialog : public QDialog {
 public:
  ContributionDialog() {
    setObjectName("KONTRIBUSI_BALIK");
    setWindowTitle("Kontribusi Balik");

    auto* image = new QLabel(this);
    image->setObjectName("IMAGE");
    image->setPixmap(QPixmap(":/fenum/tirva.png"));
    auto* text = new QLabel(this);
    text->setObjectName("TEXT");
    text->setTextFormat(Qt::RichText);
    text->setText(kInvitation);
    text->setWordWrap(true);
    // A minimum width of sixty 'x' advances in the label's own font keeps the word-wrapped text
    // from collapsing into a narrow column, and it scales with the user's font size.
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QString(60, 'x')));

    auto* keluar = new QPushButton("&Keluar", this);
    keluar->setObjectName("KELUAR");
    framework::pressOnEnter(keluar);
    keluar->setDefault(true);  // the only command: Enter anywhere closes
    // KONTRIBUSI_BALIK never reads the dialog's outcome, so accepting only closes the window.
    connect(keluar, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QHBoxLayout;
    // The image has stretch 0 and is aligned to the top, while the text has stretch 1, so any
    // extra width goes to the text.
    body->addWidget(image, 0, Qt::AlignTop);
    body->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(keluar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
  }
};

}  // namespace

void KONTRIBUSI_BALIK() {
  ContributionDialog dialog;
  // The dialog lives on the stack, so it and its child widgets are destroyed when the function
  // returns after runModal.
  framework::runModal(dialog, "KONTRIBUSI_BALIK", {.caption = {}, .helpTopic = "Tentang.htm"});
}

}  // namespace fenum
