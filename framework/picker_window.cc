/*
 * A modal chooser over one ledra file: one tab per search field, each with a filter entry that
 * narrows a shared record list, plus Pilih and Batal buttons. Switching tabs makes that tab's
 * order the list's default and reapplies its filter text. Choosing, by button or by opening a row,
 * reads the current record and keeps one numeric field as the result. runPicker returns that
 * result after opening the file and running the window modally.
 */
#include "framework/picker_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/commands.h"
#include "framework/filter_entry.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/record_list_view.h"
#include "framework/row_opener.h"
#include "framework/tab_keys.h"
#include "ledra/module.h"

namespace framework {
namespace {

// Only the first characters of a locator text count.
constexpr int kSignificantChars = 39;

}  // namespace

PickerWindow::PickerWindow(const PickerSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
  setObjectName(QString::fromUtf8(spec.name));
  setWindowTitle(spec.caption);

  model_ = new RecordListModel(spec.file, spec.columns, this);
  // The first tab's order applies before any tab is chosen, so spec.tabs must not be empty;
  // front() on an empty vector is undefined.
  model_->setDefaultOrder(spec.tabs.front().order);
  list_ = new RecordListView(this);
  list_->setObjectName(QStringLiteral("LIST"));
  list_->setAccessibleName(QStringLiteral("Browsing Records"));
  list_->setRecordModel(model_);

  sheet_ = new QTabWidget(this);
  framework::addTabKeys(sheet_);
  sheet_->setObjectName(QStringLiteral("SHEET"));
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (const PickerTab& t : spec.tabs) {
    auto* page = new QWidget(sheet_);
    auto* row = new QHBoxLayout(page);
    auto* entry = new FilterEntry(list_, t.field, FilterEntry::Mode::Narrow, page);
    entry->setObjectName(QString::fromUtf8(t.entryName));
    // Filtering waits for Enter or for focus leaving the entry instead of running at each
    // keystroke.
    entry->setApplyOnAccept(true);
    entry->setSignificantChars(kSignificantChars);
    // Width in digit widths plus a margin: 20 characters at 7 pixels each gives 152 pixels.
    entry->setMinimumWidth(charWidth * t.entryChars + 12);
    // The tab's title names the entry for a screen reader.
    entry->setAccessibleName(QString(t.title).remove(QLatin1Char('&')).trimmed());
    row->addWidget(entry);
    row->addStretch(1);
    entries_.push_back(entry);
    sheet_->addTab(page, t.title);
  }
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("IMAGE"));
  icon->setAccessibleName(QStringLiteral("Cari"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(24, 24));

  auto* top = new QHBoxLayout;
  top->addWidget(sheet_, 1);
  top->addWidget(icon, 0, Qt::AlignBottom);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const auto made = addButtons(buttons, this,
                               {{"PILIH", QStringLiteral("&Pilih"), {}, [this] { choose(); }},
                                {"BATAL", QStringLiteral("&Batal"), {}, [this] { reject(); }}});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(560, 420);

  connect(sheet_, &QTabWidget::currentChanged, this, [this](int tab) { tabChosen(tab); });
  onRowOpened(list_, [this] { choose(); });
  // Tab goes from the first entry to the list, then to Pilih, then to Batal.
  setTabOrder(entries_.front(), list_);
  setTabOrder(list_, made[0]);
  setTabOrder(made[0], made[1]);
  entries_.front()->setFocus();
}

void PickerWindow::tabChosen(int tab) {
  if (tab < 0 || tab >= static_cast<int>(spec_.tabs.size())) return;
  model_->setDefaultOrder(spec_.tabs[tab].order);
  // An empty order falls back to the new default, which drops any column sort the person clicked.
  model_->setOrder({});
  entries_[tab]->applyNow();
  // Keeps a row selected when the filter left none current but rows exist.
  if (list_->currentRow() < 0 && model_->rowCount() > 0) list_->selectRow(0);
  entries_[tab]->setFocus();
}

void PickerWindow::choose() {
  ledra::RecordBuffer record(ledra::declaration(spec_.file));
  record.blank();
  // An empty list (or an unreadable row) gives the blank record's number.
  if (!list_->currentRecord(record)) record.blank();
  result_ = static_cast<std::int32_t>(record.number(spec_.resultField));
  accept();
}

std::int32_t runPicker(const PickerSpec& spec, const QString& procedure) {
  OpenFiles files({spec.file});
  // If the file cannot be opened, 0 is returned without showing a window.
  if (!files.ok()) return 0;
  PickerWindow window(spec);
  // The caption is left empty so that the spec's caption, set in the constructor, stays.
  runModal(window, procedure, {.caption = {}, .helpTopic = spec.helpTopic});
  return window.result();
}

}  // namespace framework
