// EXPORT: the window "Export HTML" (its title, although it writes plain
// text): what to export, where to, and the " Export" command.
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fenum/export.h"
#include "framework/commands.h"
#include "framework/file_dialogs.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/wait_cursor.h"

namespace fenum {
namespace {

// The window's controls: a button group whose ids are the ExportSource values, a target path typed
// or chosen with Browse, and the Export and Keluar commands. exportNow reads both at the moment it
// is pressed.
class ExportWindow : public QDialog {
 public:
  ExportWindow() {
    setObjectName("EXPORT");
    setWindowTitle(QStringLiteral("Export HTML"));

    auto* choice = new QGroupBox(QStringLiteral("Pilih data yang akan di export"), this);
    choice->setObjectName("LOC:OPTEXPORT");
    auto* choiceBox = new QVBoxLayout(choice);
    options_ = new QButtonGroup(this);
    struct Option {
      const char* name;
      const char* text;
      ExportSource source;
    };
    for (const Option& o : {Option{"OPT_KONTAK", " Kontak", ExportSource::Contacts},
                            Option{"OPT_INBOX", " Inbox", ExportSource::Inbox},
                            Option{"OPT_SENT_ITEM", " Sent Item", ExportSource::SentItem}}) {
      auto* radio = new QRadioButton(QString::fromUtf8(o.text), choice);
      radio->setObjectName(o.name);
      // The button's id is the ExportSource value cast to int; exportNow casts checkedId() back to
      // the source, so each radio must carry its own distinct value.
      options_->addButton(radio, static_cast<int>(o.source));
      choiceBox->addWidget(radio);
    }
    // Contacts starts checked, so the exclusive group always has a checked button and checkedId()
    // gives a real source when Export is pressed.
    options_->button(static_cast<int>(ExportSource::Contacts))->setChecked(true);

    auto* target = new QGroupBox(QStringLiteral(" Tujuan : "), this);
    auto* targetRow = new QHBoxLayout(target);
    const auto browse = framework::addButtons(targetRow, this, {{"BROWSE", QStringLiteral("&Browse"), {}, [this] {
                                                                   chooseFile();
                                                                 }}});
    // Kept so that exportNow can send focus back to Browse when no target has been given.
    browse_ = browse[0];
    path_ = new QLineEdit(target);
    path_->setObjectName("LOC:PATH_FILENAME");
    // The group's title names the entry for a screen reader.
    path_->setAccessibleName(QStringLiteral("Tujuan"));
    targetRow->addWidget(path_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    framework::addButtons(buttons, this,
                          {{"EXPORT", QStringLiteral(" Export"), {}, [this] { exportNow(); }},
                           {"KELUAR", QStringLiteral(" Keluar"), {}, [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(target);
    layout->addLayout(buttons);
    resize(480, 260);
    options_->button(static_cast<int>(ExportSource::Contacts))->setFocus();
  }

 private:
  // Opens the save dialog at whatever the entry holds now; an empty answer leaves the entry as it
  // was.
  void chooseFile() {
    const QString chosen = framework::saveFileName(this, QStringLiteral("Pilih tempat untuk menyimpan file"),
                                                   path_->text(), QStringLiteral("Text (*.TXT *.txt)"));
    if (!chosen.isEmpty()) path_->setText(chosen);
  }

  // Trims the typed path and refuses an empty one, then runs exportToText. The result's ok and
  // reason choose the message. The note that the target is unchanged holds because exportToText
  // fills a separate draft file and renames it over the target only after every line is written
  // and closed.
  void exportNow() {
    const QString path = path_->text().trimmed();
    if (path.isEmpty()) {
      framework::inform(QStringLiteral("Pilih tujuan terlebih dahulu dengan menekan tombol Browse."));
      browse_->setFocus();
      return;
    }
    ExportResult result;
    {
      framework::WaitCursor wait;
      result = exportToText(static_cast<ExportSource>(options_->checkedId()), path.toStdString());
    }
    if (result.ok) {
      framework::inform(QStringLiteral("Export telah selesai."));
    } else {
      framework::warn(QStringLiteral("Export gagal: ") + QString::fromStdString(result.reason) +
                      QStringLiteral("\nFile tujuan tidak diubah."));
    }
  }

  QButtonGroup* options_;
  QPushButton* browse_;
  QLineEdit* path_;
};

}  // namespace

// The three source files are opened for the window's whole lifetime. When opening fails, the
// window is never shown.
void EXPORT() {
  framework::OpenFiles files({ledra::FileId::CONTACT, ledra::FileId::INBOX, ledra::FileId::SENT_ITEM});
  if (!files.ok()) return;  // reported by the record layer
  ExportWindow window;
  framework::runModal(window, QStringLiteral("EXPORT"), {.caption = {}, .helpTopic = QStringLiteral("Export.htm")});
}

}  // namespace fenum
