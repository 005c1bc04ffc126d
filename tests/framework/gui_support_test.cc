// The GUI test helpers themselves: a dialog that never appears, or never
// closes, fails the test instead of hanging it.
#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/gui.h"

namespace {

void noDialogAtAll() {
  // No dialog ever opens, so runWhenModal's 200 ms wait runs out. Waiting 400 ms on a condition
  // that never holds keeps the event loop turning long enough for that failure to be raised inside
  // EXPECT_NONFATAL_FAILURE.
  testsupport::runWhenModal([](QWidget*) {}, 200);
  testsupport::waitUntil([] { return false; }, 400);
}

void dialogThatStaysOpen() {
  static QDialog* dialog = nullptr;
  dialog = new QDialog;
  dialog->setObjectName("Bandel");
  testsupport::runWhenModal([](QWidget*) {}, 200);  // does nothing: the dialog stays
  dialog->exec();                                    // returns: rejected by the helper
  // Deleting here is reached only because the helper closed the dialog; otherwise exec would never
  // return.
  delete dialog;
}

TEST(GuiSupport, NoModalDialogFailsTheTest) {
  testsupport::ensureApp();
  EXPECT_NONFATAL_FAILURE(noDialogAtAll(), "no modal dialog appeared");
}

TEST(GuiSupport, ADialogLeftOpenIsRejectedAndFailsTheTest) {
  testsupport::ensureApp();
  EXPECT_NONFATAL_FAILURE(dialogThatStaysOpen(), "stayed open after the action");
}

TEST(GuiSupport, FindsTypesAndClicks) {
  testsupport::ensureApp();
  QDialog dialog;
  // The widgets are parented to the stack dialog, so they are destroyed with it.
  auto* entry = new QLineEdit(&dialog);
  entry->setObjectName("NAMA");
  entry->setText("lama");
  auto* ok = new QPushButton("&OK", &dialog);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(entry);
  layout->addWidget(ok);
  QString typed;
  testsupport::runWhenModal([&](QWidget* w) {
    EXPECT_TRUE(testsupport::typeInto(w, "?NAMA", "Ani"));
    typed = testsupport::child<QLineEdit>(w, "NAMA")->text();
    testsupport::clickButton(w, "&OK");
  });
  // exec runs the scripted action from inside its own modal loop, and the OK click is connected to
  // accept, giving Accepted.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(typed, "Ani");
  // This confirms the dialog really closed, so no modal window is left over for later tests.
  testsupport::expectNoModalLeft();
}

}  // namespace
