// Opening the highlighted row of a list: a double click on a row, or Enter
// while the list has the focus and a row is current, runs the window's
// action (showing a message in full, editing a record).
//
//   framework::onRowOpened(list, [this] { showDetail(); });
#pragma once

#include <functional>

namespace framework {

class RecordListView;

void onRowOpened(RecordListView* list, std::function<void()> open);

}  // namespace framework
