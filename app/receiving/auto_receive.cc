/*
 * Drives receiving from repeated tick() calls. A tick does nothing while the program or window is
 * busy; when receiving is off it turns announcements off, and without a connected phone it forgets
 * the earlier request. Otherwise it asks the phone once per connection to announce new SMS and
 * adds the announcements to pending_. It then either reads the phone through ReadSMSFromPhone
 * inside the runRoutine hook or resends the outbox. The read and resend routines get a QuietUi so
 * their message boxes go to the log, and pending_, asked_, announcing_ and the three time points
 * carry state from one tick to the next.
 */
#include "auto_receive.h"

#include "ledra/activity.h"
#include "ledra/globals.h"

namespace tirva {
namespace {

namespace glo = ledra::glo;

// The window as a routine nobody asked for sees it: its message boxes are
// written to the program log and answered with their default button.
class QuietUi : public WindowUi {
 public:
  explicit QuietUi(WindowUi& ui) : ui_(ui) {}
  // Newlines become spaces so one box is one log line, and the default button is answered so the
  // routine goes on as if the user had accepted it.
  int message(const std::string& text, framework::Icon, const std::string&, int defaultButton) override {
    std::string line = text;
    for (char& c : line)
      if (c == '\n') c = ' ';
    ui_.writeLog("Terima SMS otomatis: " + line);
    return defaultButton;
  }
  void setStatusText(const std::string& text) override { ui_.setStatusText(text); }
  void setProgress(int done, int total) override { ui_.setProgress(done, total); }
  void keepResponsive() override { ui_.keepResponsive(); }
  bool stopRequested() override { return ui_.stopRequested(); }
  void writeLog(const std::string& line) override { ui_.writeLog(line); }
  void folderChanged(ledra::FileId file) override { ui_.folderChanged(file); }
  void setPhonePrompt(const std::string& text) override { ui_.setPhonePrompt(text); }
  void setTerminalAnswer(const std::string& text) override { ui_.setTerminalAnswer(text); }
  int idleSeconds() override { return ui_.idleSeconds(); }
  void pause(int ms) override { ui_.pause(ms); }
  std::string componentLogFolder() override { return ui_.componentLogFolder(); }
  std::string initCallText() override { return ui_.initCallText(); }
  std::string connectionCallText() override { return ui_.connectionCallText(); }

 private:
  WindowUi& ui_;
};

}  // namespace

AutoReceive::AutoReceive(PhoneConnection& phone, WindowUi& ui, Hooks hooks)
    : phone_(phone), ui_(ui), hooks_(std::move(hooks)) {
  // Without a hook the routine simply runs inline.
  if (!hooks_.runRoutine) hooks_.runRoutine = [](const std::function<void()>& routine) { routine(); };
  // Passing its own settings changes no value, but both time points are still unset, so this
  // schedules the first poll and the first resend from the default time.
  setSettings(settings_);
}

void AutoReceive::setSettings(const fenum::ReceiveSettings& settings, Clock::time_point now) {
  // Only a changed interval or resend period moves its schedule: going from 30 to 60 seconds at
  // time t sets the next poll to t+60, while changing only the sound setting moves nothing.
  const bool intervalChanged = settings.intervalSeconds != settings_.intervalSeconds;
  const bool resendChanged = settings.resendMinutes != settings_.resendMinutes;
  settings_ = settings;
  if (intervalChanged || nextPoll_ == Clock::time_point{}) nextPoll_ = now + std::chrono::seconds(settings_.intervalSeconds);
  if (resendChanged || nextResend_ == Clock::time_point{}) nextResend_ = now + std::chrono::minutes(settings_.resendMinutes);
}

bool AutoReceive::busy() const {
  return ledra::activity() != ledra::Activity::Idle || (hooks_.windowBusy && hooks_.windowBusy());
}

void AutoReceive::askForAnnouncements(Clock::time_point now) {
  asked_ = true;
  // One read right after connecting: what arrived while the program was
  // not running, or what a read cut short (a crash, a kill) left on the
  // phone, is announced no more.
  pending_ = std::max(pending_, 1);
  ledra::ActivityScope work(ledra::Activity::PhoneWork);
  announcing_ = phone_.phone().setNewMessageIndication(true);
  if (!announcing_) {
    phone_.readError();
    ui_.writeLog("Terima SMS otomatis: handphone tidak memberi tahu SMS baru (" + phone_.lastErrorDescription() +
                 "), SMS dibaca setiap " + std::to_string(settings_.intervalSeconds) + " detik.");
    nextPoll_ = now + std::chrono::seconds(settings_.intervalSeconds);
  }
}

void AutoReceive::stopAnnouncements() {
  if (!asked_) return;
  asked_ = false;
  // The phone is told to stop only when it had agreed to announce and is still connected; either
  // way asked_ is cleared so the next tick asks again.
  if (!announcing_ || glo::ISCONNECTED == 0) return;
  announcing_ = false;
  ledra::ActivityScope work(ledra::Activity::PhoneWork);
  (void)phone_.phone().setNewMessageIndication(false);
}

// Returns true only when the tick reached the phone; every early return answers false.
bool AutoReceive::tick(Clock::time_point now) {
  if (busy()) return false;
  if (!settings_.on) {
    stopAnnouncements();
    pending_ = 0;
    return false;
  }
  if (glo::ISCONNECTED == 0 || !phone_.hasObject()) {
    asked_ = false;  // a new connection may be another phone
    return false;
  }
  if (!asked_) askForAnnouncements(now);
  {
    ledra::ActivityScope work(ledra::Activity::PhoneWork);
    pending_ += static_cast<int>(phone_.phone().newMessageCount());
  }
  // Polling applies only when the phone does not announce, and an interval of 0 turns it off. A
  // read takes precedence, so a resend happens only on a tick with no read.
  const bool pollDue = !announcing_ && settings_.intervalSeconds > 0 && now >= nextPoll_;
  if ((pending_ > 0 && now >= retryAt_) || pollDue)
    read(now);
  else if (settings_.resendMinutes > 0 && now >= nextResend_)
    resend(now);
  return true;
}

void AutoReceive::read(Clock::time_point now) {
  // pending_ is cleared before the read; on failure it is restored to at least what was announced,
  // so 3 announcements that fail stay 3 and are retried after kReceiveRetry.
  const int announced = pending_;
  pending_ = 0;
  ++reads_;
  QuietUi quiet(ui_);
  SyncOutcome outcome;
  const MemoryChoice memory = hooks_.memory ? hooks_.memory() : MemoryChoice::Both;
  hooks_.runRoutine([&] { outcome = ReadSMSFromPhone(phone_, quiet, memory, 2); });
  nextPoll_ = now + std::chrono::seconds(settings_.intervalSeconds);
  if (!outcome.completed) {
    // Kept for the next try: the phone still holds what was announced.
    pending_ = std::max(announced, 1);
    retryAt_ = now + kReceiveRetry;
    // While polling, the next poll is pushed out to at least the retry time so a failing phone is
    // not read on every interval.
    if (!announcing_) nextPoll_ = std::max(nextPoll_, now + kReceiveRetry);
  }
  if (outcome.addedIds.empty()) return;
  if (hooks_.received) hooks_.received(outcome.addedIds);
  // The sound plays only when the read added messages, and only if it is switched on and a hook is
  // set.
  if (settings_.sound && hooks_.playSound) hooks_.playSound("suara/sms_masuk.wav");
}

void AutoReceive::resend(Clock::time_point now) {
  // The next resend is scheduled even without a hook, so an absent hook is not checked again on
  // every tick.
  nextResend_ = now + std::chrono::minutes(settings_.resendMinutes);
  if (!hooks_.resendOutbox) return;
  ++resends_;
  QuietUi quiet(ui_);
  hooks_.resendOutbox(quiet);
}

}  // namespace tirva
