// InboxDB: the SMS database window, its two locators and its commands.
#include "inbox_db.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "framework/commands.h"
#include "framework/error_display.h"
#include "framework/filter_entry.h"
#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"
#include "framework/tab_keys.h"
#include "ledra/dates.h"
#include "ledra/module.h"

namespace tirva {
namespace {

using framework::Column;
using framework::Format;
using ledra::FileId;
namespace DBS = ledra::DBS;

// The values match the order the tabs are added: the date page is tab 0 and the number page is tab
// 1. tabChosen compares the index that currentChanged passes against them.
enum SheetTab { kDateTab, kNumberTab };

// Runs `locate` when the person ends the entry with Enter or Tab; a Tab is
// held back while `locate` refuses what was typed, so the entry keeps the
// focus. Leaving the entry any other way (Esc, a click elsewhere) checks
// nothing, so the person is never kept in it.
class LocateOnEnterOrTab : public QObject {
 public:
  // Making the entry the filter's parent ties the filter's lifetime to the entry.
  LocateOnEnterOrTab(QLineEdit* entry, std::function<bool()> locate)
      : QObject(entry), entry_(entry), locate_(std::move(locate)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != entry_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key held with Ctrl, Alt or any other modifier besides keypad and Shift passes through
    // untouched. Shift is allowed so that Shift+Tab (Backtab) is checked as well.
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter is consumed whatever locate_ returns, so neither the entry nor the dialog handles
        // it further.
        locate_();
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // A refused date swallows the Tab, so the focus stays in the entry. An accepted one
        // returns false and lets Qt move the focus on.
        return !locate_();
      default:
        return false;
    }
  }

 private:
  QLineEdit* entry_;
  std::function<bool()> locate_;
};

// The Kontak column shows DBS:NO_HANDPHONE a second time, looked up in CONTACT by CON:NO_HANDPHONE
// and displayed as CON:NAMA. The time column has no title of its own.
std::vector<Column> databaseColumns() {
  return {
      {.title = QStringLiteral("Tanggal"), .field = "DBS:TANGGAL", .format = Format::DateDMY, .widthChars = 10},
      {.title = QString(), .field = "DBS:JAM", .format = Format::Time, .widthChars = 8},
      {.title = QStringLiteral("Pesan"), .field = "DBS:TEXT", .widthChars = 36},
      {.title = QStringLiteral("No. Handphone"), .field = "DBS:NO_HANDPHONE", .widthChars = 15},
      {.title = QStringLiteral("Kontak"),
       .field = "DBS:NO_HANDPHONE",
       .widthChars = 25,
       .lookup = framework::Lookup{FileId::CONTACT, "CON:NO_HANDPHONE", "CON:NAMA"}},
      {.title = QStringLiteral("SMSC"), .field = "DBS:SMSC", .widthChars = 15},
  };
}

// A tab page: its entry with the prompt that explains it.
QWidget* locatorPage(QWidget* parent, QLineEdit* entry, const QString& prompt) {
  auto* page = new QWidget(parent);
  auto* row = new QHBoxLayout(page);
  auto* label = new QLabel(prompt, page);
  // The label's mnemonic moves the focus to the entry. The entry is built without a parent and
  // placed on the page here.
  label->setBuddy(entry);
  entry->setParent(page);
  row->addWidget(entry);
  row->addWidget(label, 1);
  return page;
}

class DatabaseWindow : public QDialog {
 public:
  explicit DatabaseWindow(ComposeHandler compose) : compose_(std::move(compose)) {
    setObjectName("InboxDB");
    setWindowTitle(QStringLiteral("Database SMS"));

    model_ = new framework::RecordListModel(FileId::DBSMS, databaseColumns(), this);
    // locateDate's search relies on the order this key gives, since it calls setOrder({}) to
    // return to it.
    model_->setDefaultOrder(QStringLiteral("DBS:ITANGGAL_JAM"));
    list_ = new framework::RecordListView(this);
    list_->setObjectName("LIST");
    list_->setAccessibleName(QStringLiteral("Database SMS"));
    list_->setRecordModel(model_);

    auto* panel = new QFrame(this);
    panel->setObjectName("PANEL");
    panel->setFrameShape(QFrame::StyledPanel);
    sheet_ = new QTabWidget(panel);
    framework::addTabKeys(sheet_);
    sheet_->setObjectName("SHEET");
    date_ = new QLineEdit;
    date_->setObjectName("DBS:TANGGAL");
    date_->setMaxLength(10);
    date_->setPlaceholderText(QStringLiteral("hh-bb-tttt"));
    // Typing here narrows list_ on DBS:NO_HANDPHONE, as the header describes.
    number_ = new framework::FilterEntry(list_, "DBS:NO_HANDPHONE", framework::FilterEntry::Mode::Narrow);
    number_->setObjectName("DBS:NO_HANDPHONE");
    number_->setMaxLength(15);
    sheet_->addTab(locatorPage(sheet_, date_,
                               QStringLiteral("Untuk mencari tanggal, inputkan tanggal lalu tekan tombol TAB")),
                   QStringLiteral(" Tanggal"));
    sheet_->addTab(locatorPage(sheet_, number_,
                               QStringLiteral("Untuk mencari No. Handphone, langsung ketik nomor handphone")),
                   QStringLiteral("Handphone"));
    auto* image = new QLabel(panel);
    image->setObjectName("IMAGE");
    image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(24, 24));
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(sheet_, 1);
    panelRow->addWidget(image, 0, Qt::AlignBottom);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("DBS:TEXT");
    text_->setReadOnly(true);
    text_->setAccessibleName(QStringLiteral("Pesan"));
    text_->setTabChangesFocus(true);

    auto* buttons = new QHBoxLayout;
    const auto made = framework::addButtons(
        buttons, this,
        {{"REPLY", QStringLiteral(" &Reply"), QStringLiteral("Reply SMS"), [this] { reply(); }},
         {"FORWARD", QStringLiteral(" &Forward"), QStringLiteral("Teruskan SMS"), [this] { forward(); }},
         {"DELETE", QStringLiteral(" &Delete"), QStringLiteral("Hapus SMS"), [this] { remove(); }},
         {"SEND_SMS", QStringLiteral(" &Send SMS"), QStringLiteral("Kirim SMS"), [this] { sendNew(); }},
         {"KELUAR", QStringLiteral(" &Keluar"), QStringLiteral("Keluar dari dialog"), [this] { reject(); }}});
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(list_, 3);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    connect(list_, &framework::RecordListView::currentRecordChanged, this, [this] { showText(); });
    // The filter's answer from locateDate decides whether a Tab leaves the date entry.
    date_->installEventFilter(new LocateOnEnterOrTab(date_, [this] { return locateDate(); }));
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int tab) { tabChosen(tab); });
    // Selecting the first row makes the text pane show a message when the window opens. An empty
    // database leaves it blank.
    if (model_->rowCount() > 0) list_->selectRow(0);
    showText();
    setTabOrder(date_, number_);
    setTabOrder(number_, list_);
    setTabOrder(list_, text_);
    // The tab order ends on the first of the buttons addButtons made.
    setTabOrder(text_, made.front());
    date_->setFocus();
  }

 private:
  // The selected SMS, whole; false when none.
  bool selected(ledra::RecordBuffer& sms) const { return list_->currentRecord(sms); }

  void showText() {
    ledra::RecordBuffer sms(ledra::declaration(FileId::DBSMS));
    text_->setPlainText(selected(sms) ? QString::fromStdString(sms.text(DBS::TEXT)) : QString());
  }

  // The " Tanggal" tab shows every SMS; the "Handphone" tab its entry's
  // narrowing.
  void tabChosen(int tab) {
    // Returning to the number tab applies its typed narrowing again at once. Leaving it clears the
    // DBS:NO_HANDPHONE filter, so the date tab always sees every record.
    if (tab == kNumberTab) {
      number_->applyNow();
      number_->setFocus();
    } else {
      model_->setFilter("DBS:NO_HANDPHONE", QString());
      date_->setFocus();
    }
    // A filter change can leave no row selected, so the first row is taken when there is one.
    if (list_->currentRow() < 0 && model_->rowCount() > 0) list_->selectRow(0);
    showText();
  }

  // Selects the first SMS of the typed date, or of the next older date;
  // false (with the message shown) for a date it cannot read.
  bool locateDate() {
    const QString typed = date_->text().trimmed();
    // An empty entry is accepted without moving the selection, so Tab simply leaves it.
    if (typed.isEmpty()) return true;
    const std::optional<std::int32_t> date = typedDate(typed);
    if (!date) {
      framework::inform(QStringLiteral("Tanggal tidak dikenal.\nTulis tanggal sebagai hari-bulan-tahun, misalnya "
                                       "25-03-2010."));
      date_->setFocus();
      date_->selectAll();
      return false;
    }
    // The locator works in the date order, newest first, over every row.
    model_->setOrder({});
    model_->listAll();
    // This finds the first row whose date is not later than the typed one, in rows ordered newest
    // first. For row dates 12, 10, 10, 7 and a typed 10, middle 2 gives high=2, middle 1 gives
    // high=1, and middle 0 (12 > 10) gives low=1, so row 1 is chosen. A typed 11 also gives row 1.
    // A row with no cached record counts as not later.
    int low = 0, high = model_->rowCount();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      const ledra::RecordBuffer* row = model_->cachedRecord(middle);
      if (row && row->date(DBS::TANGGAL) > *date) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    // When low equals rowCount, the typed date is older than every SMS, and the last row is taken.
    // An empty list selects nothing.
    if (low < model_->rowCount()) {
      list_->selectRow(low);
    } else if (low > 0) {
      list_->selectRow(low - 1);  // nothing that old: the oldest SMS
    }
    return true;
  }

  void reply() {
    ledra::RecordBuffer sms(ledra::declaration(FileId::DBSMS));
    // A reply carries only the sender's number. Nothing happens without a selection or a composer.
    if (selected(sms) && compose_) compose_(std::string(), sms.text(DBS::NO_HANDPHONE));
  }

  void forward() {
    ledra::RecordBuffer sms(ledra::declaration(FileId::DBSMS));
    if (selected(sms) && compose_) compose_(sms.text(DBS::TEXT), sms.text(DBS::NO_HANDPHONE));
  }

  void sendNew() {
    if (compose_) compose_(std::string(), std::string());
  }

  void remove() {
    ledra::RecordBuffer sms(ledra::declaration(FileId::DBSMS));
    if (!selected(sms)) return;
    if (!framework::ask(QStringLiteral("Hapus SMS ini dari Database SMS ?"))) return;
    // A record that is already gone (kRecordNotAvailable) is not reported, and the list is
    // refreshed either way.
    const ledra::Status s = removeRecord(sms);
    if (!s.ok() && s.code != ledra::kRecordNotAvailable) framework::warnStoreError(s);
    list_->refresh();
    showText();
    list_->setFocus();
  }

  // DBSMS has no unique key: the record is found by its date and time and
  // then by all its fields (two equal records are the same SMS twice).
  static ledra::Status removeRecord(const ledra::RecordBuffer& sms) {
    ledra::FileManager& db = ledra::access(FileId::DBSMS);
    // Loading the record into the file's buffer lets positionKeyValue position on its date and
    // time in the ITANGGAL_JAM key. The loop then reads forward from there.
    db.buffer() = sms;
    ledra::Status s = db.positionKeyValue(DBS::ITANGGAL_JAM);
    while (s.ok()) {
      s = db.next();
      if (!s.ok()) break;
      const ledra::RecordBuffer& r = db.buffer();
      // The first record with another date or time ends the search, because equal records can only
      // lie among those of the same second.
      if (r.date(DBS::TANGGAL) != sms.date(DBS::TANGGAL) || r.time(DBS::JAM) != sms.time(DBS::JAM))
        return ledra::Status::Error(ledra::kRecordNotAvailable, ledra::errorText(ledra::kRecordNotAvailable));
      // Only the first equal record is removed, so one of two identical SMS stays.
      if (r == sms) return db.remove();
    }
    return s;
  }

  ComposeHandler compose_;
  framework::RecordListModel* model_;
  framework::RecordListView* list_;
  QTabWidget* sheet_;
  QLineEdit* date_;
  framework::FilterEntry* number_;
  QPlainTextEdit* text_;
};

}  // namespace

std::optional<std::int32_t> typedDate(const QString& text) {
  // The form accepts a one- or two-digit day and month and a two- or four-digit year, separated by
  // "-", "/" or "." and with spaces around them. "5/3/10" gives day 5, month 3, year 10.
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{2}|\\d{4})\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const int day = m.captured(1).toInt(), month = m.captured(2).toInt();
  int year = m.captured(3).toInt();
  // A two-digit year is taken as 20yy, so "25-03-10" becomes 2010.
  if (m.captured(3).size() == 2) year += 2000;
  const std::int32_t date = ledra::dateNumber(year, month, day);
  // A day that does not exist (31-02-2010) does not come back the same.
  if (date < 1 || !(ledra::civilDate(date) == ledra::CivilDate{year, month, day})) return std::nullopt;
  return date;
}

void InboxDB(const ComposeHandler& compose) {
  // files lives until runModal returns, so DBSMS is open for as long as the window is shown. If it
  // cannot open, no window appears.
  framework::OpenFiles files({FileId::DBSMS});
  if (!files.ok()) return;  // reported by the record layer
  DatabaseWindow window(compose);
  // The window is shown modally with the help page DatabaseSMS.htm and no caption override.
  framework::runModal(window, QStringLiteral("InboxDB"),
                      {.caption = {}, .helpTopic = QStringLiteral("DatabaseSMS.htm")});
}

}  // namespace tirva
