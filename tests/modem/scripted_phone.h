// A scripted phone for tests: the master side of a pseudo-terminal pair
// whose slave the component opens as its serial line. A handler decides the
// bytes answered to each command line (up to CR) and to each PDU body (up to
// Ctrl-Z) after a prompt. Every line received is recorded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_modem {

class ScriptedPhone {
 public:
  // Gets a command line (without CR) or, after a "> " answer, the body with
  // "<body>" in front; returns the bytes to send back ("" sends nothing).
  using Handler = std::function<std::string(const std::string& line)>;

  explicit ScriptedPhone(Handler handler) : handler_(std::move(handler)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    path_ = ::ptsname(master_);
    // Keep one slave descriptor open so that the master never sees a hangup
    // between the component's close and reopen.
    keep_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    worker_ = std::thread([this] { loop(); });
  }
  ~ScriptedPhone() { unplug(); }

  const std::string& path() const { return path_; }

  // Pulls the cable: the component's next read sees the device gone.
  void unplug() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (keep_ >= 0) ::close(keep_);
    if (master_ >= 0) ::close(master_);
    keep_ = master_ = -1;
  }

  // Sends bytes on its own (unsolicited lines).
  void push(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  std::vector<std::string> received() {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
  }

 private:
  void loop() {
    std::string buf;
    bool body = false;
    char chunk[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) continue;
      buf.append(chunk, static_cast<std::size_t>(n));
      for (;;) {
        std::string line;
        if (body) {
          const auto end = buf.find_first_of("\x1a\x1b");
          if (end == std::string::npos) break;
          line = (buf[end] == '\x1b' ? "<cancel>" : "<body>") + buf.substr(0, end);
          buf.erase(0, end + 1);
          body = false;
        } else {
          const auto end = buf.find('\r');
          if (end == std::string::npos) {
            // ESC cancelling a prompt arrives without CR.
            if (!buf.empty() && buf[0] == '\x1b') buf.erase(0, 1);
            break;
          }
          line = buf.substr(0, end);
          buf.erase(0, end + 1);
          while (!buf.empty() && buf[0] == '\n') buf.erase(0, 1);
          if (!line.empty() && line[0] == '\x1b') line.erase(0, 1);
        }
        {
          std::lock_guard<std::mutex> lock(mu_);
          received_.push_back(line);
        }
        const std::string reply = handler_(line);
        if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "> ") == 0) body = true;
        if (!reply.empty()) (void)!::write(master_, reply.data(), reply.size());
      }
    }
  }

  Handler handler_;
  int master_ = -1;
  int keep_ = -1;
  std::string path_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> received_;
};

// The answer framing of a phone with echo off: "\r\n<line>\r\n" per line.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const auto& l : ls) out += "\r\n" + l + "\r\n";
  return out;
}

}  // namespace testing_modem
