// The help viewer: a QTextBrowser window over the shipped HTML pages, one
// window for the program, raised and pointed at the topic on each call.
#include "framework/help.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/message.h"

namespace framework {
namespace {

// Function-local handler that can take over help requests; when it is set, showHelp calls it
// instead of opening a window.
HelpHandler& handler() {
  static HelpHandler h;
  return h;
}

// The QPointer goes null once the viewer closes and deletes itself, so the next call builds a new
// one.
QPointer<QDialog>& viewer() {
  static QPointer<QDialog> v;
  return v;
}

}  // namespace

// Topics resolve against the current working directory, so changing that directory changes where
// help pages are looked for.
QString helpPath(const QString& topic) { return QDir::current().absoluteFilePath(QStringLiteral("help/") + topic); }

void showHelp(const QString& topic) {
  if (handler()) {
    handler()(topic);
    return;
  }
  const QString path = helpPath(topic);
  // A missing page is reported to the person and nothing is opened.
  if (!QFileInfo(path).isFile()) {
    message(QStringLiteral("File bantuan tidak ditemukan:\n") + path, QStringLiteral("Tirva"), Icon::Warning);
    return;
  }
  if (!viewer()) {
    // With no parent and Qt::Window, the viewer is its own top-level window and is not deleted
    // along with the window that asked for help.
    auto* dialog = new QDialog(nullptr, Qt::Window);
    dialog->setObjectName(QStringLiteral("HelpViewer"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(760, 560);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);  // web links go to the desktop browser
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    viewer() = dialog;
  }
  // findChild returns the browser made above; the title is read after setSource, so it belongs to
  // the new page.
  auto* browser = viewer()->findChild<QTextBrowser*>();
  browser->setSource(QUrl::fromLocalFile(path));
  viewer()->setWindowTitle(browser->documentTitle().isEmpty() ? QStringLiteral("Tirva - Bantuan")
                                                              : browser->documentTitle());
  viewer()->show();
  viewer()->raise();
  viewer()->activateWindow();
}

void attachHelp(QWidget* window, const QString& topic) {
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
  // WindowShortcut makes F1 fire only while this window is active, so each window can point at its
  // own topic.
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, window, [topic]() { showHelp(topic); });
}

HelpHandler setHelpHandler(HelpHandler h) {
  HelpHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

}  // namespace framework
