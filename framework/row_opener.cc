/*
 * Binds one open action to a record list, run on a double click and on Return or Enter while the
 * list has a current row. The filter is parented to the list, so it is deleted with it, and a key
 * it acts on is consumed rather than passed on.
 */
#include "framework/row_opener.h"

#include <QEvent>
#include <QKeyEvent>

#include "framework/record_list_view.h"

namespace framework {
namespace {

// Takes Enter from the list (which would otherwise pass it on to the
// window's default button).
class EnterFilter : public QObject {
 public:
  EnterFilter(RecordListView* list, std::function<void()> open) : QObject(list), list_(list), open_(std::move(open)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // With no current row, Enter takes its normal path unchanged.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentRow() >= 0) {
        open_();
        return true;
      }
    }
    return false;
  }

 private:
  RecordListView* list_;
  std::function<void()> open_;
};

}  // namespace

void onRowOpened(RecordListView* list, std::function<void()> open) {
  QObject::connect(list, &QAbstractItemView::doubleClicked, list, [open] { open(); });
  list->installEventFilter(new EnterFilter(list, std::move(open)));
}

}  // namespace framework
