// The help pages: HTML files in the folder "help" of the working directory
// (the program folder), "Pengantar.htm" first. showHelp() opens a topic in an
// in-program viewer (a non-modal window with links between the pages), or
// tells the user when the page is missing. attachHelp() makes F1 on a window
// open its topic. Tests install a handler that records the topics instead.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace framework {

// The path of a topic: "help/" + topic, from the working directory.
QString helpPath(const QString& topic);
void showHelp(const QString& topic);
void attachHelp(QWidget* window, const QString& topic);

// An empty handler restores the viewer. Returns the previous handler.
using HelpHandler = std::function<void(const QString& topic)>;
HelpHandler setHelpHandler(HelpHandler handler);

}  // namespace framework
