#include "send_spread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "delivery_reports.h"
#include "fenum/config.h"
#include "framework/open_files.h"
#include "ledra/activity.h"
#include "ledra/globals.h"
#include "phone/phone.h"
#include "text/ascii.h"

namespace tirva {
namespace {

using ledra::FileId;

constexpr std::size_t kReferenceChars = 10;
// How long an extra modem waits after its last message for the delivery
// reports of what it sent (it is closed after the run; reports that come
// later stay "Menunggu" until that modem's next run reads them).
constexpr auto kReportWait = std::chrono::seconds(5);
constexpr auto kReportLook = std::chrono::milliseconds(300);

// One recipient of one message, its number and text made on the main
// thread (placeholders read the contacts), sent by whichever modem takes it.
struct Job {
  std::size_t message = 0;
  const Recipient* entry = nullptr;
  std::string number, text;
  bool flash = false;
};

// What a modem's thread hands to the main thread.
struct Outcome {
  std::size_t modem = 0;
  std::size_t job = 0;
  std::string answer;      // SendSMS's answer
  std::string references;  // getSentReferences() when reports are wanted
};

// The state the threads share, guarded by `mutex`.
struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::size_t> queue;     // jobs not taken yet
  std::deque<Outcome> outcomes;      // sent, not filed yet
  std::deque<std::vector<PhoneReport>> reports;  // read by an extra modem, not filed yet
  std::vector<bool> waitingToFile;   // per modem: its outcome is not filed yet
  int running = 0;                   // modem threads still going
  bool stop = false;                 // Esc: no modem takes another job
};

void handReports(Shared& shared, std::vector<PhoneReport> reports) {
  if (reports.empty()) return;
  std::lock_guard lock(shared.mutex);
  shared.reports.push_back(std::move(reports));
  shared.changed.notify_all();
}

// The count of references in getSentReferences()'s answer ("12,13").
int referenceCount(const std::string& listed) {
  int n = 0;
  bool inNumber = false;
  for (char c : listed) {
    const bool digit = c >= '0' && c <= '9';
    n += digit && !inNumber;
    inNumber = digit;
  }
  return n;
}

// One modem's thread: takes jobs until none is left, the run is stopped or
// the modem is gone; each outcome waits for its filing before the pause.
// With `gatherReports` (an extra modem, reports wanted) it hands over the
// delivery reports it holds, before its first message and for a while
// after its last.
void driveModem(Shared& shared, const std::vector<Job>& jobs, std::size_t modem, automation::Object* object,
                bool reportsWanted, bool gatherReports, int pauseMs) {
  const Phone phone(object);
  if (object) phone.setStatusReportRequest(reportsWanted);
  if (object && gatherReports) handReports(shared, readDeliveryReports(phone));
  int asked = 0;
  bool gone = false;
  while (object) {
    std::size_t taken = 0;
    {
      std::lock_guard lock(shared.mutex);
      if (shared.stop || shared.queue.empty()) break;
      taken = shared.queue.front();
      shared.queue.pop_front();
    }
    const Job& job = jobs[taken];
    const SendResult result = phone.sendSms(job.number, job.text, job.flash);
    const std::string reference = result.reference(kReferenceChars);
    const bool accepted = !reference.empty() && reference != "ERROR";
    Outcome outcome{modem, taken, result.answer, accepted && reportsWanted ? phone.sentReferences() : ""};
    // A refusal from a phone that no longer answers: this modem is done.
    gone = !accepted && phone.isConnected() != 1;
    asked += referenceCount(outcome.references);
    std::unique_lock lock(shared.mutex);
    shared.waitingToFile[modem] = true;
    shared.outcomes.push_back(std::move(outcome));
    shared.changed.notify_all();
    shared.changed.wait(lock, [&] { return !shared.waitingToFile[modem]; });
    if (gone || shared.stop || shared.queue.empty()) break;
    if (pauseMs > 0) shared.changed.wait_for(lock, std::chrono::milliseconds(pauseMs), [&] { return shared.stop; });
  }
  if (object && gatherReports && !gone) {
    const auto until = std::chrono::steady_clock::now() + kReportWait;
    int final = 0;
    while (final < asked && std::chrono::steady_clock::now() < until) {
      {
        std::unique_lock lock(shared.mutex);
        if (shared.changed.wait_for(lock, kReportLook, [&] { return shared.stop; })) break;
      }
      std::vector<PhoneReport> reports = readDeliveryReports(phone);
      for (const PhoneReport& r : reports) final += r.state != 1;
      handReports(shared, std::move(reports));
    }
  }
  std::lock_guard lock(shared.mutex);
  --shared.running;
  shared.changed.notify_all();
}

std::string countsText(const std::vector<std::string>& names, const std::vector<int>& counts) {
  std::string s = " [";
  for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i] + ": " + std::to_string(counts[i]);
  return s + "]";
}

}  // namespace

std::vector<std::string> extraPorts() {
  const std::string main = text::upper(text::trimmed(fenum::GET_KONFIGURASI(fenum::settings::COMPORT)));
  std::vector<std::string> ports;
  std::string word;
  for (char c : fenum::GET_KONFIGURASI(fenum::settings::PORTTAMBAHAN) + ",") {
    if (c != ',' && c != ';' && c != ' ' && c != '\t') {
      word += c;
      continue;
    }
    const std::string port = word;
    word.clear();
    const auto same = [&](const std::string& other) { return text::upper(other) == text::upper(port); };
    if (port.empty() || same(main) || std::any_of(ports.begin(), ports.end(), same)) continue;
    ports.push_back(port);
  }
  return ports;
}

std::unique_ptr<automation::Object> openExtraModem(const std::string& port, const PortSettings& settings,
                                                   const std::string& simPin) {
  std::unique_ptr<automation::Object> object = automation::create("SMS_Project.SMS");
  if (!object) return nullptr;
  const Phone phone(object.get());
  phone.initSms();
  PortSettings own = settings;
  own.port = port;
  phone.modemConnection(own);
  if (!simPin.empty()) {
    phone.setDelayAfterPin(15000);
    phone.setDisableCheckPin(false);
    phone.setSimPin(simPin);
  } else {
    phone.setDisableCheckPin(true);
  }
  if (phone.connect() != 1) {
    phone.kill();
    return nullptr;
  }
  return object;
}

void sendSpread(const SpreadModems& modems, WindowUi& ui, const std::vector<SpreadMessage>& messages,
                const SendOptions& options, SendTally& tally) {
  ledra::ActivityScope busy(ledra::Activity::Sending);
  framework::OpenFiles files(
      {FileId::CONTACT, FileId::DRAFT, FileId::DRAFT_MULTI, FileId::OUTBOX, FileId::SENT_ITEM});
  std::vector<std::unique_ptr<MessageFiling>> filings;
  std::vector<Job> jobs;
  for (std::size_t m = 0; m < messages.size(); ++m) {
    const SpreadMessage& sm = messages[m];
    filings.push_back(std::make_unique<MessageFiling>(ui, sm.message, sm.request, tally));
    for (const Recipient& entry : sm.message.recipients)
      jobs.push_back({m, &entry, filings.back()->number(entry), filings.back()->text(entry), sm.message.flash});
  }
  const int total = static_cast<int>(jobs.size());
  if (total == 0) return;

  std::vector<std::string> names{modems.mainName.empty() ? "COM1" : modems.mainName};
  for (const std::string& port : modems.extraPorts) names.push_back(port);
  std::vector<int> counts(names.size(), 0);

  Shared shared;
  for (std::size_t j = 0; j < jobs.size(); ++j) shared.queue.push_back(j);
  shared.waitingToFile.assign(names.size(), false);
  shared.running = static_cast<int>(names.size());

  const bool reportsWanted = deliveryReportsWanted();
  const PortSettings settings = configuredPort();
  const std::string simPin = text::trimmed(ledra::glo::SIM_PIN.value());
  const ModemOpener open = modems.open ? modems.open : [&](const std::string& port) {
    return openExtraModem(port, settings, simPin);
  };
  std::vector<std::thread> threads;
  threads.emplace_back(driveModem, std::ref(shared), std::cref(jobs), 0, modems.main, reportsWanted, false,
                       options.pauseMs);
  for (std::size_t k = 0; k < modems.extraPorts.size(); ++k) {
    threads.emplace_back([&, k] {
      std::unique_ptr<automation::Object> object = open(modems.extraPorts[k]);
      driveModem(shared, jobs, k + 1, object.get(), reportsWanted, reportsWanted, options.pauseMs);
      if (object) {
        Phone(object.get()).disconnect();
        Phone(object.get()).kill();
      }
    });
  }

  ui.setStatusText(sendingStatusText(1, total, *jobs.front().entry) + countsText(names, counts));
  ui.setProgress(0, total);
  int done = 0;
  for (;;) {
    std::deque<Outcome> ready;
    std::deque<std::vector<PhoneReport>> reports;
    bool finished = false;
    {
      std::unique_lock lock(shared.mutex);
      shared.changed.wait_for(lock, std::chrono::milliseconds(20), [&] {
        return !shared.outcomes.empty() || !shared.reports.empty() || shared.running == 0;
      });
      ready.swap(shared.outcomes);
      reports.swap(shared.reports);
      finished = ready.empty() && reports.empty() && shared.running == 0;
    }
    if (finished) break;
    for (const std::vector<PhoneReport>& r : reports) fileDeliveryReports(r, [&](const std::string& line) { ui.writeLog(line); });
    for (const Outcome& o : ready) {
      const Job& job = jobs[o.job];
      MessageFiling& filing = *filings[job.message];
      const std::string reference = SendResult{o.answer}.reference(kReferenceChars);
      if (!reference.empty() && reference != "ERROR") {
        filing.accepted(job.number, job.text, reference, o.references);
        ++counts[o.modem];
      } else {
        filing.refused(job.number, job.text, o.answer);
      }
      ++done;
      {
        std::lock_guard lock(shared.mutex);
        shared.waitingToFile[o.modem] = false;
      }
      shared.changed.notify_all();
      ui.setStatusText(sendingStatusText(std::min(done + 1, total), total, *job.entry) + countsText(names, counts));
      ui.setProgress(done, total);
    }
    ui.keepResponsive();
    if (ui.stopRequested()) {
      std::lock_guard lock(shared.mutex);
      if (!shared.stop) {
        shared.stop = true;
        shared.changed.notify_all();
      }
    }
  }
  for (std::thread& t : threads) t.join();

  // What no modem took: unsent after Esc, else refused (no modem was left).
  std::vector<std::vector<std::string>> unsent(messages.size());
  for (std::size_t j : shared.queue) {
    const Job& job = jobs[j];
    if (shared.stop) {
      unsent[job.message].push_back(job.entry->NO_HANDPHONE.value());
      tally.stopped = true;
    } else {
      filings[job.message]->refused(job.number, job.text, "");
    }
  }
  ui.setStatusText("");
  for (std::size_t m = 0; m < messages.size(); ++m) filings[m]->finish(unsent[m]);
}

}  // namespace tirva
