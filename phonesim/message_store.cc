/*
 * Keeps each memory as a text file of slots, one per line, and rewrites it whole through a
 * temporary file and rename; Lock serializes writers with flock. store builds on load and save but
 * takes no lock itself, so callers such as runDeliver hold one around it.
 */
#include "text/ascii.h"
#include "message_store.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace phonesim {
namespace {

}  // namespace

MessageStore::Lock::Lock(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    // flock is retried only after a signal interrupts it; after another error, or a failed open,
    // the object holds no lock.
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

MessageStore::Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::vector<Slot> MessageStore::load(const std::string& memory) const {
  std::vector<Slot> slots;
  std::ifstream in(path(memory + ".txt"));
  std::string line;
  while (std::getline(in, line)) {
    line = text::trimmed(line, text::kWhiteSpace);
    Slot s;
    // The line is trimmed first; it needs a stat digit 0..3, a blank and at least one more
    // character, and anything else stays a free slot so later lines keep their indices.
    if (line.size() >= 3 && line[0] >= '0' && line[0] <= '3' && (line[1] == ' ' || line[1] == '\t')) {
      s.stat = line[0] - '0';
      s.pdu = text::trimmed(line.substr(2), text::kWhiteSpace);
    }
    slots.push_back(std::move(s));
  }
  return slots;
}

bool MessageStore::save(const std::string& memory, const std::vector<Slot>& slots) const {
  std::size_t last = slots.size();
  while (last > 0 && !slots[last - 1].used()) --last;
  const std::string target = path(memory + ".txt");
  const std::string temp = target + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (std::size_t i = 0; i < last; ++i) {
      if (slots[i].used()) out << slots[i].stat << ' ' << slots[i].pdu;
      out << '\n';
    }
    out.flush();
    if (!out) return false;
  }
  return std::rename(temp.c_str(), target.c_str()) == 0;
}

std::optional<std::vector<int>> MessageStore::store(const std::string& memory,
                                                    const std::vector<std::string>& pdus, int stat) const {
  auto slots = load(memory);
  std::vector<int> indices;
  std::size_t next = 0;
  for (const auto& p : pdus) {
    while (next < slots.size() && slots[next].used()) ++next;
    if (next == slots.size()) slots.emplace_back();
    slots[next] = Slot{stat, p};
    indices.push_back(static_cast<int>(next) + 1);
  }
  if (!save(memory, slots)) return std::nullopt;
  return indices;
}

bool MessageStore::appendSent(const std::string& hex) const {
  std::ofstream out(path("sent.txt"), std::ios::app);
  out << hex << '\n';
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace phonesim
