/*
 * Shows the "Import Data Kontak" dialog. It collects a CSV path, the choice to replace or skip
 * contacts whose handphone number already exists, and a group, then hands the work to
 * importContactsFromCsv. Import_Kontak keeps CONTACT and GRUP_KONTAK open while the dialog runs.
 * runImport opens CONTACT_CSV only for one run, after checkCsvFile accepts the file and the path
 * is stored in glo::CONTACT_CSV. During the run a BusyWindow keeps the dialog responsive. The
 * progress callback moves the bar and row text and reports whether to go on. The outcome then
 * leads to one of three endings: stopped, failed, or the counts.
 */
#include "import_kontak.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "framework/busy_window.h"
#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/file_dialogs.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "import_kontak_csv.h"
#include "import_kontak_file.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using ledra::FileId;
namespace GRPKONT = ledra::GRPKONT;
namespace glo = ledra::glo;

class ImportWindow : public QDialog {
 public:
  ImportWindow() {
    setObjectName("Import_Kontak");
    setWindowTitle(QStringLiteral("Import Data Kontak"));
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"Dialog ini akan membantu anda melakukan import data kontak dalam format CSV.",
                             "Susunan kolom pada file CSV adalah Nama, Alamat, No HP.",
                             "Untuk informasi lebih lanjut tekan F1"})
      layout->addWidget(new QLabel(QString::fromUtf8(line), this));

    auto* pathLabel = new QLabel(QStringLiteral(" Letak &File CSV : "), this);
    path_ = new QLineEdit(this);
    path_->setObjectName("LOC:STR_PATH_FILE");
    // No length limit: a longer path is refused whole with its reason when
    // the import starts, never cut into the name of another file.
    pathLabel->setBuddy(path_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    framework::addButtons(pathRow, this, {{"CARI", QStringLiteral(" &Cari"), {}, [this] { choose(); }}});
    layout->addWidget(pathLabel);
    layout->addLayout(pathRow);

    auto* option = new QGroupBox(QStringLiteral(" Jika nomor handphone sudah terdaftar ketika melakukan import ?"), this);
    option->setObjectName("LOC:OPTHPKEMBAR");
    replace_ = new QRadioButton(QStringLiteral(" &Ganti data kontak dari CSV"), option);
    replace_->setObjectName("OPTION_G");
    skip_ = new QRadioButton(QStringLiteral(" Le&wati saja, tidak perlu diganti"), option);
    skip_->setObjectName("OPTION_L");
    // skip_ starts checked, so a user who leaves the choice alone runs the import with
    // kSkipExisting.
    skip_->setChecked(true);  // "L" first
    auto* optionLayout = new QVBoxLayout(option);
    optionLayout->addWidget(replace_);
    optionLayout->addWidget(skip_);
    layout->addWidget(option);

    auto* groupLabel = new QLabel(QStringLiteral("Data kontak dimasukkan ke g&rup :"), this);
    group_ = new QComboBox(this);
    group_->setObjectName("LOC:NAMA_GRUP");
    groupLabel->setBuddy(group_);
    fillGroups();
    layout->addWidget(groupLabel);
    layout->addWidget(group_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("PROGRESS");
    progress_->setAccessibleName(QStringLiteral("Kemajuan import"));
    progress_->setVisible(false);
    state_ = new QLabel(this);
    state_->setObjectName("STATUS");
    layout->addWidget(progress_);
    layout->addWidget(state_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    framework::addButtons(buttons, this,
                          {{"LIHAT", QStringLiteral(" &Lihat isi file CSV"), {}, [this] { preview(); }},
                           {"IMPORT", QStringLiteral("I&mport"), {}, [this] { runImport(); }},
                           {"KELUAR", QStringLiteral("&Keluar"), {}, [this] { reject(); }}});
    layout->addLayout(buttons);
    path_->setFocus();
  }

 private:
  // One entry per group in storage order: the name shown, the code kept.
  void fillGroups() {
    // Entry 0 has empty text and code 0 and stands for no group. chosenGroup maps empty text to 0
    // as well.
    group_->addItem(QString(), 0);  // no group
    ledra::FileManager& groups = ledra::access(FileId::GRUP_KONTAK);
    // If the file cannot be positioned at its start, only the no-group entry is offered.
    if (!groups.positionStart().ok()) return;
    while (groups.next().ok())
      group_->addItem(QString::fromStdString(groups.buffer().text(GRPKONT::NAMA_GRUP)),
                      static_cast<qlonglong>(groups.buffer().number(GRPKONT::KODE_GRUP)));
  }

  // The first entry with the chosen name gives the code; 0 for no group.
  std::int32_t chosenGroup() const {
    // The group is looked up by its shown text, not by the current index. If two groups are both
    // named "Sales", with codes 3 and 7, the import uses 3.
    const QString name = group_->currentText().trimmed();
    if (name.isEmpty()) return 0;
    for (int i = 0; i < group_->count(); ++i)
      if (group_->itemText(i).trimmed() == name) return group_->itemData(i).toInt();
    return 0;
  }

  QString chosenPath() const { return path_->text().trimmed(); }

  void choose() {
    // The current path text is offered as the starting location. Cancelling returns an empty
    // string, which leaves the path unchanged.
    const QString path = framework::openFileName(this, QStringLiteral("Pilih File CSV"), path_->text(),
                                                 QStringLiteral("Comma Separated Values (*.CSV *.csv)"));
    if (!path.isEmpty()) path_->setText(path);
  }

  void preview() {
    // An empty path does nothing here and shows no message; runImport handles it the same way.
    if (chosenPath().isEmpty()) return;
    Lihat_File_CSV(chosenPath().toStdString());
  }

  void runImport() {
    const QString path = chosenPath();
    if (path.isEmpty()) return;
    // The file is checked before anything is opened, and a refusal is shown with its own text.
    const CsvFileCheck check = checkCsvFile(path);
    if (check.problem) {
      framework::warn(*check.problem);
      return;
    }
    // The chosen path is stored in the global before the OpenFiles below opens CONTACT_CSV, and it
    // is left there after the run.
    glo::CONTACT_CSV = path.toStdString();
    framework::OpenFiles csvFile({FileId::CONTACT_CSV});
    if (!csvFile.ok()) return;  // the record layer has said why

    const long total = check.profile.records;
    // QProgressBar takes int, so the range is clamped. A file of 3,000,000,000 rows gets the range
    // 0 to INT_MAX instead of a wrapped negative value.
    progress_->setRange(0, static_cast<int>(std::min<long>(total, INT_MAX)));
    progress_->setValue(0);
    progress_->setVisible(true);
    showRows(0, total);
    ContactImportOutcome outcome;
    {
      // The BusyWindow lives only in this block, so it ends before the CSV file is closed and any
      // result is shown.
      framework::BusyWindow busy(this);
      // The callback returns true to go on. Here it moves the bar and row text, lets the window
      // repaint, and stops when the busy window reports a stop request.
      outcome = importContactsFromCsv(replace_->isChecked() ? kReplaceExisting : kSkipExisting, chosenGroup(),
                                      [&](long done) {
                                        progress_->setValue(static_cast<int>(std::min<long>(done, INT_MAX)));
                                        showRows(done, total);
                                        busy.keepResponsive();
                                        return !busy.stopRequested();
                                      });
    }
    // Closed explicitly so the CSV file is released before any message box waits for the user.
    csvFile.close();
    progress_->setVisible(false);
    // Stopped is checked before status, because a stopped run's status carries the rollback's
    // result rather than a failure of the import itself.
    if (outcome.stopped) {
      state_->setText(QStringLiteral("Import dibatalkan."));
      framework::inform(QStringLiteral("Import dibatalkan. Data kontak tidak diubah."));
      return;
    }
    if (!outcome.status.ok()) {
      state_->setText(QStringLiteral("Import gagal."));
      framework::warn(QStringLiteral("Import data kontak gagal, data kontak tidak diubah.\n") +
                      QString::fromStdString(framework::storeErrorText(outcome.status)));
      return;
    }
    // The counts are shown only when the batch was committed without error.
    const QString counts = QString::fromStdString(importCountsText(outcome.counts));
    state_->setText(counts);
    framework::inform(QStringLiteral("Import data kontak telah selesai.\n") + counts);
  }

  void showRows(long done, long total) {
    state_->setText(QStringLiteral("Baris %1 dari %2").arg(done).arg(total));
  }

  QLineEdit* path_;
  QRadioButton* replace_;
  QRadioButton* skip_;
  QComboBox* group_;
  QProgressBar* progress_;
  QLabel* state_;
};

}  // namespace

void Import_Kontak() {
  framework::OpenFiles files({FileId::CONTACT, FileId::GRUP_KONTAK});
  ImportWindow window;
  framework::runModal(window, QStringLiteral("Import_Kontak"),
                      {.caption = {}, .helpTopic = QStringLiteral("ImportKontak.htm")});
}

}  // namespace tirva
