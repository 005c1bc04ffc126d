// SMS_Contact: the sent and received SMS of one contact, each tab a list
// over its private copy with the full text of the selected SMS below it.
#include "sms_contact.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "framework/commands.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/row_opener.h"
#include "framework/tab_keys.h"
#include "ledra/module.h"
#include "message_fields.h"
#include "quira/detil_sms.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

using framework::Column;
using framework::Format;
using ledra::FileId;

// Caps for the title's number and name, passed to text::cutToChars.
constexpr std::size_t kNumberChars = 20;
constexpr std::size_t kNameChars = 40;

// One tab: a copy's file and the tab's names.
struct CopyTab {
  FileId file;
  const char* title;
  const char* page;
  const char* list;
};
// The order fixes the tab indexes: 0 is Sent Item and 1 is Inbox. lists_, texts_ and the sheet's
// currentIndex all use the same index, and the tab titles are padded with spaces while the
// accessible names use them trimmed.
constexpr std::array<CopyTab, 2> kTabs = {{
    {FileId::SENT_ITEM_TMP, " Sent Item ", "TAB_SENT_ITEM", "LIST_SENT_ITEM"},
    {FileId::INBOX_TMP, " Inbox ", "TAB_INBOX", "LIST_INBOX"},
}};

// Field names come from the file's MessageFields, so the same three columns serve either copy.
std::vector<Column> copyColumns(const MessageFields& m) {
  return {{.title = QStringLiteral("Tanggal"), .field = m.name(m.tanggal), .format = Format::DateDMY, .widthChars = 10},
          {.title = QStringLiteral("Jam"), .field = m.name(m.jam), .format = Format::Time, .widthChars = 8},
          {.title = QStringLiteral("Pesan"), .field = m.name(m.text), .widthChars = 80}};
}

// One tab is built per kTabs entry, each holding a list and, below it, a read-only text that
// follows the list's current record. Opening a row or pressing Detil sends the front tab's
// selected SMS to DETIL_SMS.
class ContactSmsWindow : public QDialog {
 public:
  ContactSmsWindow(const std::string& number, const std::string& name) {
    setObjectName("SMS_Contact");
    setWindowTitle(QStringLiteral("SMS Contact - ") + QString::fromStdString(text::trimmed(number)) +
                   QStringLiteral(", ") + QString::fromStdString(text::trimmed(name)));
    sheet_ = new QTabWidget(this);
    framework::addTabKeys(sheet_);
    sheet_->setObjectName("SHEET");
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
      const CopyTab& t = kTabs[i];
      auto* page = new QWidget(sheet_);
      page->setObjectName(t.page);
      auto* box = new QVBoxLayout(page);
      const MessageFields& m = messageFields(t.file);
      auto* model = new framework::RecordListModel(t.file, copyColumns(m), this);
      model->setDefaultOrder(QString::fromStdString(m.name(m.byDate)));
      lists_[i] = new framework::RecordListView(page);
      lists_[i]->setObjectName(t.list);
      lists_[i]->setAccessibleName(QString::fromUtf8(t.title).trimmed());
      lists_[i]->setRecordModel(model);
      texts_[i] = new QPlainTextEdit(page);
      texts_[i]->setObjectName(QString::fromStdString(m.name(m.text)));
      texts_[i]->setReadOnly(true);
      texts_[i]->setTabChangesFocus(true);
      texts_[i]->setAccessibleName(QStringLiteral("Pesan"));
      box->addWidget(lists_[i], 3);
      box->addWidget(texts_[i], 1);
      sheet_->addTab(page, QString::fromUtf8(t.title));
      // i is captured by value, so each list updates its own text box.
      connect(lists_[i], &framework::RecordListView::currentRecordChanged, this, [this, i] { showText(i); });
      framework::onRowOpened(lists_[i], [this] { showDetail(); });
      // The first row is selected when there is one; showText runs either way, so an empty copy
      // starts with an empty text box.
      if (model->rowCount() > 0) lists_[i]->selectRow(0);
      showText(i);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    framework::addButtons(buttons, this, {{"DETIL", QStringLiteral(" &Detil "), {}, [this] { showDetail(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet_, 1);
    layout->addLayout(buttons);
    resize(640, 480);
    // currentChanged gives -1 when there is no current tab; otherwise focus moves to the new tab's
    // list.
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int i) {
      if (i >= 0) lists_[static_cast<std::size_t>(i)]->setFocus();
    });
    lists_[0]->setFocus();
  }

 private:
  void showText(std::size_t tab) {
    ledra::RecordBuffer sms(ledra::declaration(kTabs[tab].file));
    // With no current record the text box is cleared instead of still showing the previous SMS.
    texts_[tab]->setPlainText(lists_[tab]->currentRecord(sms)
                                  ? QString::fromStdString(sms.text(messageFields(kTabs[tab].file).text))
                                  : QString());
  }

  // The selected SMS of the front tab in DETIL_SMS; nothing when none is
  // selected or it carries no number.
  void showDetail() {
    // The sheet's index lines up with kTabs because the tabs were added in kTabs order.
    const auto tab = static_cast<std::size_t>(sheet_->currentIndex());
    const CopyTab& t = kTabs[tab];
    ledra::RecordBuffer sms(ledra::declaration(t.file));
    if (!lists_[tab]->currentRecord(sms)) return;
    const MessageFields& m = messageFields(t.file);
    const std::string number = sms.text(m.noHandphone);
    // A number made only of blanks counts as none.
    if (text::trim(number).empty()) return;
    quira::DETIL_SMS(sms.date(m.tanggal), sms.time(m.jam), number, sms.text(m.text));
  }

  QTabWidget* sheet_;
  // Both arrays start as null pointers and are filled in the constructor's loop.
  std::array<framework::RecordListView*, kTabs.size()> lists_{};
  std::array<QPlainTextEdit*, kTabs.size()> texts_{};
};

}  // namespace

void SMS_Contact(const std::string& number, const std::string& name, std::int64_t contactNo) {
  (void)contactNo;  // the copies are already of this contact
  // Both copies stay open while the window runs and close when files goes out of scope.
  framework::OpenFiles files({FileId::SENT_ITEM_TMP, FileId::INBOX_TMP});
  if (!files.ok()) return;  // reported by the record layer
  // The number and name are cut before the window uses them; for example, a 45-character name
  // keeps its first 40 characters.
  ContactSmsWindow window(std::string(text::cutToChars(number, kNumberChars)),
                          std::string(text::cutToChars(name, kNameChars)));
  framework::runModal(window, QStringLiteral("SMS_Contact"),
                      {.caption = {}, .helpTopic = QStringLiteral("SMSKontak.htm")});
}

}  // namespace tirva
