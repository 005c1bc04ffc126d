// The main window's folders in one table: for each of the six record lists
// (Contact, Inbox, Sent Item, Draft, Trash, Outbox) its tab, record file,
// control names, order, columns and text box. FolderPage builds a page
// from a row; the window adds the commands.
#pragma once

#include <array>
#include <vector>

#include "framework/record_list_model.h"
#include "ledra/layout.h"

namespace tirva {

// Tab pages of the main window's sheet, in order.
enum class Tab { Contact, Inbox, SentItem, Draft, Trash, Outbox, Terminal };
inline constexpr int kFolderTabs = 6;

struct Folder {
  Tab tab;
  ledra::FileId file;
  const char* page;   // "TAB_INBOX"
  const char* title;  // "Inbox": the tab's text and the list's accessible name
  const char* list;   // "LIST_INBOX"
  const char* count;  // "COUNT_INBOX"
  const char* text;   // "INB_TEXT": the highlighted message's text box; nullptr: none
  const char* order;  // "-INB:ID": the order before the user sorts
  // The columns; a function, since Sent Item's "Status" shows only while
  // delivery reports are asked for.
  std::vector<framework::Column> (*columns)();
  // The list's number in the sort memory ("SortHeader_<n>" of the section
  // "Window_Utama" in "Tirva.INI").
  int sortNumber;
};

// The six folders in tab order.
const std::array<Folder, kFolderTabs>& folders();
// The row of a folder tab; Tab::Terminal is no folder (std::out_of_range).
const Folder& folder(Tab tab);
// The record file of a folder tab.
ledra::FileId folderFile(Tab tab);

}  // namespace tirva
