// Modal procedures and the small desktop helpers: procedure names, help,
// sounds, file dialogs, clipboard, status bar, wait cursor and fonts.
#include <QDialog>
#include <QFontInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <fstream>

#include "framework/clipboard.h"
#include "framework/file_dialogs.h"
#include "framework/fonts.h"
#include "framework/help.h"
#include "framework/procedure.h"
#include "framework/sound.h"
#include "framework/status.h"
#include "framework/wait_cursor.h"
#include "framework_test_support.h"
#include "ledra/ini_file.h"

namespace {

class Helpers : public frameworktest::WorkFolder {};

// The error layer's "%Procedure" placeholder expands to the currently registered name, which lets
// the tests read the registration.
std::string registeredProcedure() { return ledra::globalErrors().substitute("%Procedure"); }

TEST_F(Helpers, ModalProcedureRegistersItsNameWhileOpen) {
  // The outer name stays registered for this object's lifetime, and runModal must restore it after
  // the dialog closes.
  framework::ProcedureName outer("Window_Utama");
  EXPECT_EQ(registeredProcedure(), "Window_Utama");
  QDialog dialog;
  std::string during;
  QString title;
  testsupport::runWhenModal([&](QWidget* w) {
    // This is read from inside the modal loop, so it shows the name while the dialog is open.
    during = registeredProcedure();
    title = w->windowTitle();
    static_cast<QDialog*>(w)->accept();
  });
  // The caption option becomes the window title, and the return value is the dialog's result, here
  // Accepted from the scripted accept.
  EXPECT_EQ(framework::runModal(dialog, "CARI_KONTAK", {.caption = "Cari Kontak"}), QDialog::Accepted);
  EXPECT_EQ(during, "CARI_KONTAK");
  EXPECT_EQ(title, "Cari Kontak");
  EXPECT_EQ(registeredProcedure(), "Window_Utama");  // the outer name is back
  EXPECT_EQ(framework::currentProcedure(), "Window_Utama");
}

TEST_F(Helpers, ModalProcedureRemembersItsGeometry) {
  // The module keeps the INI object of its first start for the rest of the
  // process, so this one lives as long (its file goes with the test's folder).
  static ledra::IniFile ini((tmp_.path() / "Tirva.INI").string());
  // If the module was started earlier, iniObject still points to that other object and the
  // geometry would be written there, hence the skip.
  ledra::init(nullptr, &ini);
  if (ledra::iniObject() != &ini) GTEST_SKIP() << "the module was started before with another INI object";
  QDialog dialog;
  dialog.resize(321, 234);
  testsupport::runWhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  // Closing writes the width and height under a section named after the procedure, which the next
  // two checks read back.
  framework::runModal(dialog, "KONFIGURASI", {.rememberGeometry = true});
  EXPECT_EQ(ini.getLong("KONFIGURASI", "Width", 0), 321);
  EXPECT_EQ(ini.getLong("KONFIGURASI", "Height", 0), 234);
  // Opened again: the remembered size comes back.
  QDialog again;
  QSize shown;
  testsupport::runWhenModal([&](QWidget* w) {
    shown = w->size();
    static_cast<QDialog*>(w)->reject();
  });
  // The procedure name is the same, so the size stored by the first run is applied to this dialog,
  // which was never resized.
  framework::runModal(again, "KONFIGURASI", {.rememberGeometry = true});
  EXPECT_EQ(shown, QSize(321, 234));
}

TEST_F(Helpers, F1OpensTheWindowsHelpTopic) {
  QStringList topics;
  // setHelpHandler returns the handler it replaces; it is restored at the end so later tests see
  // the default behaviour.
  auto previous = framework::setHelpHandler([&](const QString& t) { topics << t; });
  QDialog dialog;
  testsupport::runWhenModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_F1);
    static_cast<QDialog*>(w)->reject();
  });
  // F1 inside the dialog hands the helpTopic option to the handler exactly once.
  framework::runModal(dialog, "Window_Utama", {.helpTopic = "Pengantar.htm"});
  EXPECT_EQ(topics, QStringList{"Pengantar.htm"});
  framework::setHelpHandler(previous);
  // helpPath resolves a topic under "help" in the working directory, which the fixture sets to the
  // test's temporary folder.
  EXPECT_EQ(framework::helpPath("Pengantar.htm"), QString::fromStdString((tmp_.path() / "help/Pengantar.htm").string()));
}

TEST_F(Helpers, HelpViewerShowsAShippedPageAndWarnsOfAMissingOne) {
  // Relative paths here land in the per-test working folder.
  std::filesystem::create_directory("help");
  std::ofstream("help/Pengantar.htm") << "<html><head><title>Pengantar</title></head><body>Selamat datang</body></html>";
  framework::showHelp("Pengantar.htm");
  QWidget* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "HelpViewer" && w->isVisible()) viewer = w;
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), "Pengantar");
  viewer->close();
  testsupport::Answers answers;
  // A missing page is reported through the message function as a warning whose text ends in the
  // full path. The scripted answer is 1.
  answers.expect("File bantuan tidak ditemukan:\n" + framework::helpPath("Tidak.htm"), 1).icon =
      framework::Icon::Warning;
  framework::showHelp("Tidak.htm");
}

TEST_F(Helpers, SoundsGoToTheHandlerOrPlayQuietly) {
  QStringList played;
  auto previous = framework::setSoundHandler([&](const QString& p) { played << p; });
  // With a handler set, the path goes to it unchanged.
  framework::playSound("suara/sms_ok.wav");
  EXPECT_EQ(played, QStringList{"suara/sms_ok.wav"});
  framework::setSoundHandler(previous);
  framework::playSound("suara/tidak_ada.wav");  // missing: nothing happens, nothing waits
  std::filesystem::create_directory("suara");
  std::ofstream("suara/rusak.wav") << "not a wave file";
  framework::playSound("suara/rusak.wav");  // unreadable: quiet
  EXPECT_TRUE(framework::waitForSounds());      // and done with before the test ends
}

TEST_F(Helpers, FileDialogsAnswerFromTheHandler) {
  std::vector<framework::FileDialogRequest> asked;
  auto previous = framework::setFileDialogHandler([&](const framework::FileDialogRequest& r) {
    asked.push_back(r);
    // An empty string stands for a cancelled dialog. So openFileName gives "", while the save
    // request gets the handler's path.
    return r.save ? QString("/tmp/export.txt") : QString();
  });
  EXPECT_EQ(framework::openFileName(nullptr, "Import Kontak", "", "CSV (*.csv)"), "");
  EXPECT_EQ(framework::saveFileName(nullptr, "Export", "", "Text (*.txt)"), "/tmp/export.txt");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].filter, "CSV (*.csv)");
  EXPECT_TRUE(asked[1].save);
  framework::setFileDialogHandler(previous);
}

TEST_F(Helpers, ClipboardStatusBarWaitCursorAndFont) {
  framework::setClipboardText("+6281234567");
  EXPECT_EQ(framework::clipboardText(), "+6281234567");

  framework::setStatusText("tanpa bar");  // no bar registered: only remembered
  EXPECT_EQ(framework::statusText(), "tanpa bar");
  {
    QMainWindow window;
    // Once a bar is registered, setStatusText also shows the text on it.
    framework::registerStatusBar(window.statusBar());
    framework::setStatusText("Sinkronisasi SMS ...");
    EXPECT_EQ(window.statusBar()->currentMessage(), "Sinkronisasi SMS ...");
  }
  framework::setStatusText("sesudah");  // the bar is gone: nothing breaks

  {
    framework::WaitCursor outer;
    {
      // The override cursor stays while any WaitCursor lives and is removed only when the
      // outermost one is destroyed, as the checks after each scope show.
      framework::WaitCursor inner;
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Without an argument fixedFont must be monospaced; the argument sets the point size.
  EXPECT_TRUE(QFontInfo(framework::fixedFont()).fixedPitch());
  EXPECT_EQ(framework::fixedFont(14).pointSize(), 14);
}

}  // namespace
