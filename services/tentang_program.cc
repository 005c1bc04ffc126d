// TENTANG_PROGRAM: the about window "Tentang Program".
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fenum/windows.h"
#include "framework/commands.h"
#include "framework/procedure.h"
#include "framework/tab_keys.h"

namespace fenum {

namespace {

// An about dialog with a single Info tab and one Keluar button that accepts; it keeps no state
// between calls.
class AboutDialog : public QDialog {
 public:
  AboutDialog() {
    setObjectName("TENTANG_PROGRAM");
    setWindowTitle("Tentang Program");

    auto* tabs = new QTabWidget(this);
    framework::addTabKeys(tabs);
    tabs->setObjectName("SHEET");
    // Made without a parent; addTab reparents it to the tab widget, which then owns it.
    auto* info = new QWidget;
    info->setObjectName("TAB_INFO");
    tabs->addTab(info, " Info ");

    auto* image = new QLabel(info);
    image->setObjectName("IMAGE");
    image->setPixmap(QPixmap(":/fenum/tirva.png"));
    auto* product = new QLabel("Tirva", info);
    product->setObjectName("PRODUCT");
    QFont big = product->font();
    // The name is drawn bold at 1.8 times the inherited point size, so a 10-point font becomes 18
    // points.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    product->setFont(big);
    auto* tagline = new QLabel("Software SMS. Gratis.", info);
    tagline->setObjectName("TAGLINE");
    auto* build = new QLabel(info);
    build->setObjectName("BUILD");
    build->setText("Build 100325.1200");
    auto* credits = new QLabel(
        "Dibuat oleh para pengembang Tirva.\n"
        "Terima kasih kepada pengguna yang melaporkan handphone dan modem\n"
        "yang mereka pakai. Tirva memakai Qt, SQLite dan libsodium.",
        info);
    credits->setObjectName("CREDITS");
    auto* keterangan = new QPlainTextEdit(info);
    keterangan->setObjectName("KETERANGAN");
    keterangan->setReadOnly(true);
    // CRLF pairs are collapsed to LF before display, so each line break in the system text shows
    // once.
    keterangan->setPlainText(QString::fromStdString(aboutSystemText()).replace("\r\n", "\n"));
    // Keeps at least six lines of the current font visible, so the system text stays readable when
    // the dialog is shrunk.
    keterangan->setMinimumHeight(keterangan->fontMetrics().lineSpacing() * 6);

    auto* header = new QVBoxLayout;
    header->addWidget(product);
    header->addWidget(tagline);
    header->addWidget(build);
    header->addStretch();
    auto* grid = new QGridLayout(info);
    // The image and the text header share the top row, and the credits and the system text each
    // span both columns below it.
    grid->addWidget(image, 0, 0, Qt::AlignTop);
    grid->addLayout(header, 0, 1);
    grid->addWidget(credits, 1, 0, 1, 2);
    grid->addWidget(keterangan, 2, 0, 1, 2);

    auto* keluar = new QPushButton("&Keluar", this);
    keluar->setObjectName("KELUAR");
    framework::pressOnEnter(keluar);
    keluar->setDefault(true);  // the only command: Enter anywhere closes
    connect(keluar, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(keluar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
  }
};

}  // namespace

void TENTANG_PROGRAM() {
  AboutDialog dialog;
  // Uses the same help topic as the contribution window; the stack dialog and its children are
  // freed when the function returns.
  framework::runModal(dialog, "TENTANG_PROGRAM", {.caption = {}, .helpTopic = "Tentang.htm"});
}

}  // namespace fenum
