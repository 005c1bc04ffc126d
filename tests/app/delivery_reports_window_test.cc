// Delivery reports in the main window, against the virtual phone: Sent
// Item's column "Status" goes from "Menunggu" to "Terkirim" when the
// window's timer has filed the phone's reports, and "Detil SMS" shows the
// status with the report's time on a line a screen reader reads by its
// label.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "delivery_reports.h"
#include "framework/record_list_view.h"
#include "phone_connection.h"
#include "send_test_support.h"
#include "send_to_recipients.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "window_utama.h"

namespace {

using testsupport::child;
using tirva::Tab;
using namespace std::chrono_literals;

class DeliveryReportsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureApp();
    sendtest::windowSettings(phone_.link(), {{"LAPORANKIRIM", "Y"}});
    std::filesystem::create_directories("state");
    environment_ = std::make_unique<testsupport::EnvVar>("XDG_STATE_HOME", (folder_.path() / "state").string());
  }
  void TearDown() override {
    window_.reset();
    phone_.stop();
  }

  // Sent Item's column titled `title`; -1 when there is none.
  int column(const QString& title) {
    auto* model = window_->list(Tab::SentItem)->recordModel();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title) return c;
    return -1;
  }
  // The text of Sent Item's column `title` in row `row`.
  QString cell(int row, const QString& title) {
    auto* model = window_->list(Tab::SentItem)->recordModel();
    const int c = column(title);
    EXPECT_GE(c, 0) << "no column " << title.toStdString();
    return c < 0 ? QString() : model->data(model->index(row, c), Qt::DisplayRole).toString();
  }

  sendtest::ProgramFolder folder_;
  std::unique_ptr<testsupport::EnvVar> environment_;
  testing_modem::PhoneSim phone_{apptest::testFolderName("window-reports-")};
  std::unique_ptr<tirva::WindowUtama> window_;
};

TEST_F(DeliveryReportsWindow, SentItemShowsTheStatusAndDetilSmsItsTime) {
  ASSERT_TRUE(phone_.start({"--status-reports", "--report-delay-ms", "50"}));
  tirva::WindowOptions o;
  o.idleSeconds = [] { return 0; };
  o.pause = [](int) {};
  o.openImmediately = false;
  window_ = std::make_unique<tirva::WindowUtama>(std::move(o));
  window_->show();
  window_->afterOpen();

  tirva::OutgoingMessage message;
  message.text = std::string(300, 'x');  // two parts
  sendtest::addRecipient(message, "081100001");
  const tirva::SendTally tally =
      tirva::SendToRecipients(window_->phone().object(), window_->ui(), message, {}, {.pauseMs = 0});
  ASSERT_EQ(tally.sent, 1);
  window_->showFolder(Tab::SentItem);
  ASSERT_EQ(window_->countText(Tab::SentItem), "1");
  EXPECT_EQ(cell(0, "Status"), "Menunggu");
  const int statusColumn = column("Status");
  EXPECT_FALSE(window_->list(Tab::SentItem)->isColumnHidden(statusColumn));
  EXPECT_GT(window_->list(Tab::SentItem)->columnWidth(statusColumn), 0);

  // The window's timer looks for reports every fifth step.
  for (int step = 0; step < 40 && cell(0, "Status") != "Terkirim"; ++step) {
    std::this_thread::sleep_for(30ms);
    window_->timerStep();
  }
  EXPECT_EQ(cell(0, "Status"), "Terkirim");

  QString shown, label;
  testsupport::runWhenModal([&](QWidget* detail) {
    auto* status = child<QLineEdit>(detail, "LOC:STATUS_KIRIM");
    shown = status->text();
    for (QLabel* l : detail->findChildren<QLabel*>())
      if (l->buddy() == status) label = l->text();
    testsupport::pressKey(detail, Qt::Key_Escape);
  });
  framework::RecordListView* view = window_->list(Tab::SentItem);
  ASSERT_TRUE(view->selectRow(0));
  const QRect row = view->visualRect(view->model()->index(0, 5));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_TRUE(QRegularExpression("^Terkirim \\d\\d-\\d\\d-\\d{4} \\d{1,2}:\\d\\d:\\d\\d$").match(shown).hasMatch())
      << shown.toStdString();
  EXPECT_EQ(label, "Status : ");
}

}  // namespace
