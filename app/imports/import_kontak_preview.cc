// Lihat_File_CSV: the rows of the chosen CSV file in file order, with the
// columns "Nama", "Alamat" and "No. HP", sortable by a header click, and the
// encoding and separator told from the file. Nothing is written.
//
// The rows are read once through CONTACT_CSV_BROWSE into one block of text
// (a row costs its bytes and three offsets), so a file of a million rows
// stays within tens of megabytes.
#include <QAbstractTableModel>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

#include "framework/message.h"
#include "framework/open_files.h"
#include "framework/procedure.h"
#include "framework/wait_cursor.h"
#include "import_kontak.h"
#include "import_kontak_file.h"
#include "ledra/globals.h"
#include "ledra/module.h"

namespace tirva {
namespace {

using ledra::FileId;

class CsvRowsModel : public QAbstractTableModel {
 public:
  explicit CsvRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Reads every record of the open CONTACT_CSV_BROWSE.
  void load() {
    ledra::FileManager& f = ledra::access(FileId::CONTACT_CSV_BROWSE);
    beginResetModel();
    if (f.positionStart().ok()) {
      while (f.next().ok()) {
        Row row;
        for (int c = 0; c < kColumns; ++c) {
          const std::string& v = f.buffer().textRef(ledra::Field{c});
          row.start[c] = static_cast<std::uint32_t>(text_.size());
          row.size[c] = static_cast<std::uint16_t>(v.size());
          text_ += v;
        }
        rows_.push_back(row);
      }
    }
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const int c = index.column();
    return QString::fromUtf8(text_.data() + r.start[c], r.size[c]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kTitles[kColumns] = {"Nama", "Alamat", "No. HP"};
    return QString::fromUtf8(kTitles[section]);
  }

 private:
  static constexpr int kColumns = 3;  // NAMA 50, ALAMAT 50, NO_HP 20 characters: < 2^16 bytes each
  struct Row {
    std::uint32_t start[kColumns];
    std::uint16_t size[kColumns];
  };
  std::string text_;
  std::vector<Row> rows_;
};

class PreviewWindow : public QDialog {
 public:
  PreviewWindow(const QString& format) {
    setObjectName("Lihat_File_CSV");
    setWindowTitle(QStringLiteral("File CSV"));
    rows_ = new CsvRowsModel(this);
    {
      framework::WaitCursor wait;
      rows_->load();
    }
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(rows_);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    list_ = new QTableView(this);
    list_->setObjectName("LIST");
    list_->setAccessibleName(QStringLiteral("Isi file CSV"));
    list_->setModel(sorted);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->setVisible(false);
    list_->sortByColumn(-1, Qt::AscendingOrder);  // file order until a header is clicked
    list_->setSortingEnabled(true);
    const int pixelsPerUnit = list_->fontMetrics().averageCharWidth() * 2 / 3 + 1;
    for (const auto& [column, width] : {std::pair{0, 105}, {1, 105}, {2, 80}})
      list_->setColumnWidth(column, width * pixelsPerUnit);

    auto* formatLabel = new QLabel(format + QStringLiteral(", %1 baris").arg(rows_->rowCount()), this);
    formatLabel->setObjectName("FORMAT");
    auto* prompt = new QLabel(QStringLiteral("Tekan ESC untuk keluar dari dialog"), this);
    prompt->setObjectName("PROMPT");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formatLabel);
    layout->addWidget(list_, 1);
    layout->addWidget(prompt);
    resize(640, 420);
    list_->setFocus();
  }

 private:
  CsvRowsModel* rows_;
  QTableView* list_;
};

}  // namespace

void Lihat_File_CSV(const std::string& path) {
  const QString shown = QString::fromStdString(path);
  const CsvFileCheck check = checkCsvFile(shown);
  if (check.problem) {
    framework::warn(*check.problem);
    return;
  }
  ledra::glo::CONTACT_CSV_BROWSE = path;
  framework::OpenFiles files({FileId::CONTACT_CSV_BROWSE});
  if (!files.ok()) return;  // the record layer has said why
  PreviewWindow window(csvFormatText(check.profile));
  framework::runModal(window, QStringLiteral("Lihat_File_CSV"),
                      {.caption = {}, .helpTopic = QStringLiteral("ImportKontak.htm")});
}

}  // namespace tirva
