/*
 * Tells the person about received SMS through desktop notifications and a tray icon. The
 * constructor watches the window's events and, when a system tray exists, creates the icon;
 * activating it raises the window, calls showInbox and clears the count. received reads each given
 * INBOX id and counts it as unseen. Up to kNoticeEach ids send one notification each through
 * notify, and more than that are gathered into one summary. seen, a tray click, or window
 * activation while inboxShown is true reset the count, and update copies it into the tray tip.
 */
#include "receive_notice.h"

#include <QApplication>
#include <QEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QIcon>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

#include "ledra/access.h"
#include "ledra/module.h"
#include "recipients.h"
#include "text/ascii.h"

namespace tirva {
namespace {

namespace INB = ledra::INB;

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout) of the freedesktop notification specification, sent
// without waiting: a desktop without the service costs nothing.
void sendToDesktop(const ReceiveNotice::Text& t) {
  // Without a session bus the notice is dropped quietly.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("/org/freedesktop/Notifications"),
                                                  QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("Notify"));
  m << QStringLiteral("Tirva") << 0u << QStringLiteral("tirva") << t.summary << t.body << QStringList()
    << QVariantMap() << -1;
  // The bus is told not to start a notification service that is not already running.
  m.setAutoStartService(false);
  (void)bus.send(m);
}

// Falls back from the application icon to the theme icon "tirva" and then to the style's
// information icon, so the tray gets a visible icon.
QIcon programIcon(QWidget* window) {
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("tirva"));
  if (icon.isNull()) icon = window->style()->standardIcon(QStyle::SP_MessageBoxInformation);
  return icon;
}

}  // namespace

ReceiveNotice::ReceiveNotice(QWidget* window, std::function<void()> showInbox)
    : QObject(window), notify(sendToDesktop), window_(window), showInbox_(std::move(showInbox)) {
  window->installEventFilter(this);
  // Without a tray, tray_ stays null and update does nothing.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = new QSystemTrayIcon(programIcon(window), this);
  tray_->setObjectName("TRAY_TERIMA");
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    // Only a single click or a double click raises the window; the context-menu and middle-click
    // activations are ignored.
    if (why != QSystemTrayIcon::Trigger && why != QSystemTrayIcon::DoubleClick) return;
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    if (showInbox_) showInbox_();
    seen();
  });
  update();
  tray_->show();
}

ReceiveNotice::~ReceiveNotice() = default;

bool ReceiveNotice::eventFilter(QObject* watched, QEvent* event) {
  // When inboxShown is unset, activating the window never counts as looking at the Inbox.
  if (watched == window_ && event->type() == QEvent::WindowActivate && inboxShown && inboxShown()) seen();
  return QObject::eventFilter(watched, event);
}

ReceiveNotice::Text ReceiveNotice::noticeText(const std::string& name, const std::string& number,
                                              const std::string& text) {
  // An empty or all-blank contact name falls back to the trimmed number.
  const std::string who = text::trimmed(name).empty() ? text::trimmed(number) : text::trimmed(name);
  QString body = QString::fromStdString(text::trimmed(text)).simplified();
  // For example, a 150-character body keeps its first 99 characters plus one ellipsis, which is
  // exactly kNoticeChars.
  if (body.size() > kNoticeChars) body = body.left(kNoticeChars - 1) + QChar(0x2026);
  return {QStringLiteral("SMS dari ") + QString::fromStdString(who), body};
}

void ReceiveNotice::received(const std::vector<std::int64_t>& ids) {
  ledra::FileManager& inbox = ledra::access(ledra::FileId::INBOX);
  if (inbox.open() != 0) return;  // reported by the record layer
  // The body starts as "Dari " (5 characters), which is why a comma is added only once the length
  // is above 5.
  Text many{QStringLiteral("%1 SMS baru").arg(ids.size()), QStringLiteral("Dari ")};
  for (std::int64_t id : ids) {
    inbox.buffer().blank();
    inbox.buffer().setNumber(INB::ID, id);
    // An id that cannot be found, or that lands on another record, is skipped and not counted as
    // unseen.
    if (!inbox.positionKeyValue(INB::PRIMARYKEY).ok() || !inbox.next().ok() ||
        inbox.buffer().number(INB::ID) != id)
      continue;
    const std::string number = inbox.buffer().text(INB::NO_HANDPHONE);
    const std::string text = inbox.buffer().text(INB::TEXT);
    ++unseen_;
    const Text one = noticeText(entryForNumber(number).KONTAK.value(), number, text);
    // The choice rests on ids.size() and not on how many ids were found, so a batch of 7 ids with
    // 3 missing still gives one summary.
    if (ids.size() <= kNoticeEach) {
      if (notify) notify(one);
    } else if (many.body.size() < kNoticeChars) {
      // mid(9) drops the 9 characters of "SMS dari ", so "SMS dari 0812" gives "0812".
      many.body += (many.body.size() > 5 ? QStringLiteral(", ") : QString()) + one.summary.mid(9);  // after "SMS dari "
    }
  }
  (void)inbox.close();
  if (ids.size() > kNoticeEach && notify) {
    if (many.body.size() > kNoticeChars) many.body = many.body.left(kNoticeChars - 1) + QChar(0x2026);
    notify(many);
  }
  update();
}

void ReceiveNotice::seen() {
  // Returning early avoids rewriting an unchanged tip.
  if (unseen_ == 0) return;
  unseen_ = 0;
  update();
}

QString ReceiveNotice::tip() const {
  return unseen_ == 0 ? QStringLiteral("Tirva") : QStringLiteral("Tirva: %1 SMS baru").arg(unseen_);
}

void ReceiveNotice::update() {
  if (tray_) tray_->setToolTip(tip());
}

}  // namespace tirva
