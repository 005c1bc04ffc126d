// The phone's message memories as files in the state folder.
//
//   SM.txt, ME.txt  one slot per line: "<stat> <PDU hex>" (stat 0 received
//                   unread, 1 received read, 2 stored unsent, 3 stored sent);
//                   the slot's index is its line number, from 1. An empty
//                   line is a free slot, so deleting a message leaves the
//                   other messages at their indices, as a phone does.
//   sent.txt        one line per accepted SMS-SUBMIT: the PDU hex as sent.
//
// Every call rereads or rewrites the file, so tests may append lines while
// the phone runs. Rewrites go through a temporary file and rename, so a
// reader never sees half a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace phonesim {

struct Slot {
  int stat = 0;     // 0..3
  std::string pdu;  // hex as stored; empty for a free slot
  bool used() const { return !pdu.empty(); }
};

class MessageStore {
 public:
  explicit MessageStore(std::string dir) : dir_(std::move(dir)) {}

  // An exclusive lock on the state folder (flock on ".phonesim.lock" in it),
  // held while it lives. The phone holds it from reading a memory to writing
  // it back, and "deliver" while it adds messages, so a message delivered
  // while the phone marks or deletes others is never lost. Without a
  // writable folder the lock is a no-op.
  class Lock {
   public:
    explicit Lock(const std::string& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    int fd_ = -1;
  };
  [[nodiscard]] Lock lock() const { return Lock(path(".phonesim.lock")); }

  // Slots of "SM" or "ME" (index i+1 at position i); empty when the file
  // does not exist. Lines that do not start with a stat digit are free slots.
  std::vector<Slot> load(const std::string& memory) const;

  // Writes the slots back; trailing free slots are dropped.
  [[nodiscard]] bool save(const std::string& memory, const std::vector<Slot>& slots) const;

  // Puts each PDU into the lowest free slot (appending after the last one);
  // returns the indices used, or nullopt when the file cannot be written.
  std::optional<std::vector<int>> store(const std::string& memory, const std::vector<std::string>& pdus,
                                        int stat) const;

  [[nodiscard]] bool appendSent(const std::string& hex) const;

  std::string path(const std::string& file) const { return dir_ + "/" + file; }

 private:
  std::string dir_;
};

}  // namespace phonesim
