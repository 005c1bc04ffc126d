// Telling the person about SMS received on their own: a desktop
// notification per SMS through the freedesktop notification service on the
// session D-Bus ("SMS dari" the contact's name or the number, and the start
// of the text), and a tray icon whose tip and badge count the SMS received
// since the person last looked at the Inbox; a click on it raises the window
// on the Inbox. Without a session bus or notification service the
// notifications go nowhere and nothing is shown; without a tray there is no
// icon. Nothing here writes a record.
//
// UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QSystemTrayIcon;
class QWidget;

namespace tirva {

class ReceiveNotice : public QObject {
 public:
  // `showInbox` raises the window and shows its Inbox tab.
  ReceiveNotice(QWidget* window, std::function<void()> showInbox);
  ~ReceiveNotice() override;

  // The INBOX records `ids` were received: one notification each (more
  // than kNoticeEach at once, such as a phone full of messages read when
  // the program starts, make one notification "n SMS baru" naming the
  // senders), and the count of new SMS grows.
  void received(const std::vector<std::int64_t>& ids);
  // The person looked at the Inbox: the count goes back to 0.
  void seen();
  int unseen() const { return unseen_; }
  // The icon's tip ("Tirva" alone when nothing is new).
  QString tip() const;

  // The notification's title and text for a message from `name` (the
  // contact's, empty when none) at `number`.
  struct Text {
    QString summary;
    QString body;
  };
  static Text noticeText(const std::string& name, const std::string& number, const std::string& text);

  // Where notifications go (tests record them); the default sends them to
  // org.freedesktop.Notifications without waiting for an answer.
  std::function<void(const Text&)> notify;
  // Whether the window shows its Inbox: activating the window then counts
  // as looking at it.
  std::function<bool()> inboxShown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update();

  QWidget* window_;
  std::function<void()> showInbox_;
  QSystemTrayIcon* tray_ = nullptr;
  int unseen_ = 0;
};

// The number of characters of the text a notification shows.
inline constexpr int kNoticeChars = 100;
// The most SMS of one read told one by one.
inline constexpr std::size_t kNoticeEach = 5;

}  // namespace tirva
