// Emptying SMS folders when the main window closes.
//
// The settings "empty the inbox / sent items / drafts / trash on exit"
// (GLO:EMPTY_INBOX, GLO:EMPTY_TERKIRIM, GLO:EMPTY_DRAFT, GLO:EMPTY_TRASH,
// each "Y" when on) choose the folders; with GLO:WARNING_EMPTY "Y" the user is
// asked first, with the list of the chosen folders (the question is asked
// even when none is chosen). OUTBOX and DRAFT_MULTI are never emptied here.
#pragma once

#include <functional>
#include <string>

namespace tirva {

// "Program akan mengosongkan data SMS pada : " followed by a line break and
// one line per chosen folder ("Inbox", "Terkirim", "Draft", "Sampah").
std::string emptyFoldersQuestion();

// Empties each chosen folder (bulk write, flushed). Returns false when a file
// could not be emptied; the record layer has reported it.
bool EmptyFolders();

// The closing step: asks through `ask` (text -> 1 for "&Ya", 2 for "&Tidak")
// when GLO:WARNING_EMPTY is "Y", then runs EmptyFolders on "&Ya" or without
// a question. Returns true when EmptyFolders ran.
bool emptyFoldersOnClose(const std::function<int(const std::string& question)>& ask);

}  // namespace tirva
