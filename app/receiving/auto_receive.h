// Receiving on its own: new SMS reach the Inbox while the main window is
// connected and idle, without "&Sinkron".
//
// Once per connection the phone is asked to store each new message and
// announce it with +CMTI: (setNewMessageIndication(1)), and read once (what
// came while the program was not running, or what a read cut short by a
// crash left on the phone, is not announced again). Each tick asks the
// component for the announcements it received (getNewMessageCount(): those
// waiting on the line and those that came in the middle of other commands),
// and reads when there were any; a phone that refused to announce is read
// every INTERVALTERIMA seconds instead (0: never).
//
// Reading is ReadSMSFromPhone ("&Sinkron") of both read and unread messages
// on the window's memory choice: the same duplicate rule, the same batch
// flushed before the phone is emptied, "Hapus SMS di inbox handphone"
// honoured, the Inbox list and count refreshed. Its message boxes become log
// lines: nobody asked for this read. A failed read is tried again after a
// pause.
//
// Nothing happens while another routine holds the window or the component
// (GLO:AKTIFITAS not 0, a busy window, a question on screen): the component
// keeps the announcements, so a message announced during a sync, a send, an
// import or a terminal command is read at the first idle tick after it.
//
// When KIRIMULANGOUTBOX is set, the Outbox is sent again every so many
// minutes through "&Kirim Semua SMS" (quietly, like the read).
//
// UI thread only; talks to the window through WindowUi and Hooks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fenum/receive_settings.h"
#include "inbox_sync.h"
#include "phone_connection.h"
#include "window_ui.h"

namespace tirva {

class AutoReceive {
 public:
  using Clock = std::chrono::steady_clock;

  struct Hooks {
    // True while another routine or a question holds the window.
    std::function<bool()> windowBusy;
    // The window's memory choice LOC:STR_MEMORY_SMS.
    std::function<MemoryChoice()> memory;
    // Runs `routine` as a routine of the window (it keeps painting, the
    // user's input to it waits); by default it is simply called.
    std::function<void(const std::function<void()>& routine)> runRoutine;
    // "&Kirim Semua SMS" through `ui`.
    std::function<void(WindowUi& ui)> resendOutbox;
    // The INB:ID of the records one read added, in order.
    std::function<void(const std::vector<std::int64_t>& ids)> received;
    // Plays a shipped sound ("suara/sms_masuk.wav"), once per read that
    // added messages, when the setting asks for it.
    std::function<void(const std::string& path)> playSound;
  };

  AutoReceive(PhoneConnection& phone, WindowUi& ui, Hooks hooks);

  // In effect from the next tick.
  void setSettings(const fenum::ReceiveSettings& settings, Clock::time_point now = Clock::now());
  const fenum::ReceiveSettings& settings() const { return settings_; }

  // One step of the window's receiving timer. True when it looked at the
  // line (the component has read what waited there); false when it did
  // nothing (busy, switched off, not connected).
  bool tick(Clock::time_point now = Clock::now());

  // Whether the phone agreed to announce new messages (else it is polled).
  bool announcing() const { return announcing_; }
  // Reads and resends started so far (for tests).
  int reads() const { return reads_; }
  int resends() const { return resends_; }

  // The call texts used (for tests; built by Phone).
  static constexpr const char* kAnnounceOn = "setNewMessageIndication(1)";
  static constexpr const char* kAnnounceOff = "setNewMessageIndication(0)";
  static constexpr const char* kNewMessages = "getNewMessageCount()";

 private:
  bool busy() const;
  void askForAnnouncements(Clock::time_point now);
  void stopAnnouncements();
  void read(Clock::time_point now);
  void resend(Clock::time_point now);

  PhoneConnection& phone_;
  WindowUi& ui_;
  Hooks hooks_;
  fenum::ReceiveSettings settings_;
  bool asked_ = false;       // asked this connection whether it announces
  bool announcing_ = false;
  int pending_ = 0;          // announcements not read yet
  Clock::time_point nextPoll_{};
  Clock::time_point retryAt_{};
  Clock::time_point nextResend_{};
  int reads_ = 0;
  int resends_ = 0;
};

// A read failed: the next try after this pause.
inline constexpr std::chrono::seconds kReceiveRetry{10};

}  // namespace tirva
