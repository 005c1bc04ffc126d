/*
 * Builds the modal window that pulls contacts from a connected phone and adds them to CONTACT.
 * Pressing Ambil runs take(), which reads both phone books and then adds the entries. Each stage
 * reports through one callback that updates the bar and label and asks the busy window whether to
 * stop. take() then picks one message from the read kind and the add outcome.
 * Import_Kontak_Handphone keeps CONTACT open for the whole modal run.
 */
#include "import_kontak_handphone.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/busy_window.h"
#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "import_kontak_phone_book.h"
#include "ledra/activity.h"
#include "ledra/module.h"
#include "phone_connection.h"

namespace tirva {
namespace {

class PhoneImportWindow : public QDialog {
 public:
  explicit PhoneImportWindow(PhoneConnection& phone) : phone_(phone) {
    setObjectName("Import_Kontak_Handphone");
    setWindowTitle(QStringLiteral("Import Kontak Dari Handphone"));
    auto* image = new QLabel(this);
    image->setObjectName("IMAGE");
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(48, 48));
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Dialog ini akan membantu anda untuk mengambil data kontak dari handphone."), this));
    texts->addWidget(new QLabel(QStringLiteral("Data kontak yang diambil akan langsung ditambahkan ke bagian Contact. "), this));
    progress_ = new QProgressBar(this);
    progress_->setObjectName("PROGRESS");
    progress_->setAccessibleName(QStringLiteral("Kemajuan"));
    progress_->setVisible(false);
    state_ = new QLabel(this);
    state_->setObjectName("STATUS");
    texts->addWidget(progress_);
    texts->addWidget(state_);
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The first button made is AMBIL, which gets the focus below; KELUAR closes the dialog through
    // reject().
    const auto made = framework::addButtons(
        buttons, this,
        {{"AMBIL", QStringLiteral(" &Ambil dan Tambahkan"),
          QStringLiteral("Mengambil data kontak dari handphone\ndan menambahkan ke bagian Contact"), [this] { take(); }},
         {"KELUAR", QStringLiteral(" &Keluar"), {}, [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    made.front()->setFocus();
  }

 private:
  // Shows one progress step and returns false once the person has asked the busy window to stop.
  // With a known total, what "Membaca buku telepon SIM...", done 4 and total 10 give the label
  // "Membaca buku telepon SIM... 4 dari 10".
  bool show(const std::string& what, long done, long total, framework::BusyWindow& busy) {
    progress_->setVisible(true);
    progress_->setRange(0, static_cast<int>(total));  // 0..0: busy without a count
    progress_->setValue(static_cast<int>(done));
    state_->setText(total > 0 ? QStringLiteral("%1 %2 dari %3").arg(QString::fromStdString(what)).arg(done).arg(total)
                              : QString::fromStdString(what));
    busy.keepResponsive();
    return !busy.stopRequested();
  }

  void take() {
    if (!phone_.hasObject() || !phone_.IsPhoneConnected()) return;  // the test has said why
    PhoneBookRead read;
    PhoneBookAddOutcome added;
    {
      framework::BusyWindow busy(this);
      const PhoneBookProgress progress = [&](const std::string& what, long done, long total) {
        return show(what, done, total, busy);
      };
      {
        // Only the phone reading is marked as phone work; adding to CONTACT runs outside this
        // scope.
        ledra::ActivityScope phoneWork(ledra::Activity::PhoneWork);
        read = readPhoneBooks(phone_, progress);
      }
      // Entries are added only after a full read; for any other kind, added keeps its defaults.
      if (read.kind == PhoneBookRead::Read) added = addPhoneBookEntries(read.entries, progress);
    }
    progress_->setVisible(false);
    // The checks run in this order, and each one ends take(): no phone book, a failed read, a stop
    // in either stage, a failed save, and only then the counts.
    if (read.kind == PhoneBookRead::NoPhoneBook) {
      state_->clear();
      framework::inform(QStringLiteral("Handphone ini tidak mempunyai buku telepon yang dapat dibaca "
                                       "(baik di SIM maupun di memori handphone).\nTidak ada kontak yang diambil."));
      return;
    }
    if (read.kind == PhoneBookRead::Failed) {
      state_->setText(QStringLiteral("Gagal membaca buku telepon."));
      framework::warn(QStringLiteral("Buku telepon handphone tidak dapat dibaca, data kontak tidak diubah.\n") +
                      QString::fromStdString(read.reason));
      return;
    }
    // A stop while reading and a stop while adding give the same message, since neither keeps
    // anything.
    if (read.kind == PhoneBookRead::Stopped || added.stopped) {
      state_->setText(QStringLiteral("Dibatalkan."));
      framework::inform(QStringLiteral("Pengambilan kontak dibatalkan. Data kontak tidak diubah."));
      return;
    }
    if (!added.status.ok()) {
      state_->setText(QStringLiteral("Gagal menyimpan kontak."));
      framework::warn(QStringLiteral("Kontak dari handphone tidak dapat disimpan, data kontak tidak diubah.\n") +
                      QString::fromStdString(framework::storeErrorText(added.status)));
      return;
    }
    const QString counts = QString::fromStdString(phoneBookCountsText(added.counts));
    state_->setText(counts);
    framework::inform(QStringLiteral("Data kontak dari handphone telah ditambahkan ke bagian Contact.\n") + counts);
  }

  // Owned by the caller and must outlive the window; the bar and the label are owned by the dialog
  // through their Qt parent.
  PhoneConnection& phone_;
  QProgressBar* progress_;
  QLabel* state_;
};

}  // namespace

void Import_Kontak_Handphone(PhoneConnection& phone) {
  // files lives until runModal returns, so CONTACT stays open for as long as the window can add to
  // it.
  framework::OpenFiles files({ledra::FileId::CONTACT});
  PhoneImportWindow window(phone);
  framework::runModal(window, QStringLiteral("Import_Kontak_Handphone"),
                      {.caption = {}, .helpTopic = QStringLiteral("ImportKontakHandphone.htm")});
}

}  // namespace tirva
