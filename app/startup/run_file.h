// RunFile: opens a document (the log, "update.txt", "website.url", a help
// page) with the desktop's program for its type.
//
// The name is trimmed and handed to cifra::openWithDesktop (xdg-open, no
// shell, no parameters). A launch result of 32 or less is a failure; its
// text from the table below, a line break and the trimmed name are shown in
// a message box with an empty caption. A failure without a text in the
// table shows nothing.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace tirva {

// The failure text for a launch result (empty for success and for results
// without a text).
std::string_view runFileFailureText(int launchResult);

// `owner` is the window the document is opened from (not used by the
// desktop launcher; kept for the callers' form).
void RunFile(QWidget* owner, const std::string& fileName);

}  // namespace tirva
