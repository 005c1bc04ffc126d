/*
 * Implements both ends of a one-shot Unix-socket exchange. The command side connects to the first
 * path that accepts, checks the peer's user id, writes one length-prefixed request and blocks for
 * a four-byte big-endian exit code. The window side binds an owner-only socket, accepts a
 * same-user connection, reads the request in three length-driven steps and later writes the code
 * back. encodeRequest and decodeRequest share one framing, built from the putLength/getLength
 * big-endian helpers. Every read and write runs against a single steady-clock deadline through
 * waitFor, so a silent peer costs at most the time that remains.
 */
#include "send_handoff.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "command_line.h"
#include "ledra/system_helpers.h"
#include "text/utf8.h"

namespace tirva {
namespace {

constexpr char kMagic[] = "TSND";
// The array also holds a terminating null, so this count keeps the wire and the comparisons to the
// four letters only.
constexpr std::size_t kMagicBytes = 4;
// The largest request: magic, two lengths, 15 and 1600 characters of at
// most 4 bytes each, the flag.
constexpr std::size_t kMaxRequestBytes = kMagicBytes + 8 + 4 * (kNumberChars + kMessageChars) + 1;

using Clock = std::chrono::steady_clock;

// Appends n as four big-endian bytes: for n = 258 the bytes are 0, 0, 1, 2.
void putLength(std::string& out, std::uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
}

// Inverse of putLength over in[at] to in[at+3]; the caller must make sure four bytes exist there.
// The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the higher
// bits.
std::uint32_t getLength(const std::string& in, std::size_t at) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

// True only when the kernel reports the connected peer's credentials and that uid equals this
// process's effective uid; a failing getsockopt counts as a different user.
bool sameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

// Rejects empty paths and any path that leaves no room for the terminating null in sun_path;
// copying size() + 1 bytes includes that null.
bool fillAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits for `events` on `fd` until `deadline`; false on timeout or error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Recomputed on each pass, so interruptions and repeated waits never stretch the total past
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    // A single poll is capped at 60 s so the millisecond count always fits poll's int timeout; the
    // loop then waits again for the rest.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
    // A hang-up counts as ready, so the following send or recv reports the closed peer instead of
    // waiting out the deadline.
    if (ready > 0) return (p.revents & events) != 0 || (p.revents & POLLHUP) != 0;
    // EINTR restarts the wait with the remaining time; other poll errors give up.
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool writeAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads exactly `count` bytes onto `out`.
bool readExactly(int fd, std::size_t count, std::string* out, Clock::time_point deadline) {
  char buffer[4096];
  while (count > 0) {
    // Never asks for more than count, so bytes of a following field stay in the socket for the
    // next call.
    const ssize_t n = ::recv(fd, buffer, std::min(count, sizeof buffer), 0);
    if (n > 0) {
      out->append(buffer, static_cast<std::size_t>(n));
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!waitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;  // the other end went away
    }
  }
  return true;
}

}  // namespace

std::string handoffSocketPath() {
  // Derives the socket path from the single-instance lock path by swapping its ".lock" suffix for
  // ".sock", so "a/b.lock" becomes "a/b.sock"; a path without that suffix yields an empty string.
  std::string path = ledra::uniqueLockPath("tirva.exe");
  const std::string lock = ".lock";
  if (path.size() <= lock.size() || path.compare(path.size() - lock.size(), lock.size(), lock) != 0) return {};
  path.replace(path.size() - lock.size(), lock.size(), ".sock");
  // Only absolute paths that fit sun_path together with the terminator are returned.
  if (path.front() != '/' || path.size() >= sizeof(sockaddr_un{}.sun_path)) return {};
  return path;
}

std::vector<std::string> handoffSocketCandidates() {
  // The relative link name comes first, so the link in the working directory is tried before the
  // runtime socket.
  std::vector<std::string> paths = {kHandoffLinkName};
  if (std::string runtime = handoffSocketPath(); !runtime.empty()) paths.push_back(std::move(runtime));
  return paths;
}

OutgoingMessage handoffMessage(const HandoffRequest& request) {
  OutgoingMessage m;
  m.recipients.emplace_back();
  m.recipients.back().NO_HANDPHONE = request.number;
  m.text = request.text;
  m.flash = request.flash;
  m.fillPlaceholders = false;
  return m;
}

// Example: number "0812", text "hi" and flash false encode to 4 + 4 + 4 + 4 + 2 + 1 = 19 bytes.
std::string encodeRequest(const HandoffRequest& request) {
  std::string out(kMagic, kMagicBytes);
  putLength(out, static_cast<std::uint32_t>(request.number.size()));
  out += request.number;
  putLength(out, static_cast<std::uint32_t>(request.text.size()));
  out += request.text;
  out += static_cast<char>(request.flash ? 1 : 0);
  return out;
}

std::optional<HandoffRequest> decodeRequest(const std::string& bytes) {
  // The smallest frame passing this check is the magic, two lengths and the flag (4 + 9 bytes,
  // both fields empty); the emptiness checks below still refuse it.
  if (bytes.size() < kMagicBytes + 9 || bytes.size() > kMaxRequestBytes) return std::nullopt;
  if (bytes.compare(0, kMagicBytes, kMagic, kMagicBytes) != 0) return std::nullopt;
  std::size_t at = kMagicBytes;
  HandoffRequest r;
  const std::uint32_t numberBytes = getLength(bytes, at);
  at += 4;
  // Compared with the bytes that remain rather than added to at, so a huge length cannot overflow
  // the offset.
  if (numberBytes > bytes.size() - at) return std::nullopt;
  r.number = bytes.substr(at, numberBytes);
  at += numberBytes;
  // Five bytes must remain: the text length and the flag.
  if (bytes.size() - at < 5) return std::nullopt;
  const std::uint32_t textBytes = getLength(bytes, at);
  at += 4;
  // The text must end exactly one byte before the end, leaving room for the flag and nothing else;
  // extra trailing bytes are refused.
  if (textBytes != bytes.size() - at - 1) return std::nullopt;
  r.text = bytes.substr(at, textBytes);
  at += textBytes;
  const unsigned char flag = static_cast<unsigned char>(bytes[at]);
  if (flag > 1) return std::nullopt;
  r.flash = flag == 1;
  // The limits below count UTF-8 characters, not bytes, and are applied only once the encoding is
  // known to be valid.
  if (!text::isValidUtf8(r.number) || !text::isValidUtf8(r.text)) return std::nullopt;
  if (r.number.empty() || text::countChars(r.number) > kNumberChars) return std::nullopt;
  if (r.text.empty() || text::countChars(r.text) > kMessageChars) return std::nullopt;
  return r;
}

std::optional<int> handOffToWindow(const OutgoingMessage& message, const std::vector<std::string>& socketPaths,
                                   std::chrono::milliseconds replyLimit) {
  if (message.recipients.empty()) return std::nullopt;
  // A path that refuses the connection moves on to the next one, but once a connection is made the
  // function returns whatever happens, so the request is written at most once.
  for (const std::string& path : socketPaths) {
    sockaddr_un address;
    if (!fillAddress(path, &address)) continue;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed socket() call ends the search rather than trying the next path.
    if (fd < 0) return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      continue;  // no window behind this path
    }
    std::optional<int> code;
    // One deadline covers both writing the request and waiting for the reply.
    const auto deadline = Clock::now() + replyLimit;
    // A peer of another user is sent nothing; the result is then nullopt and no further path is
    // tried.
    if (sameUser(fd)) {
      const HandoffRequest request{message.recipients.front().NO_HANDPHONE.value(), message.sentText(),
                                   message.flash};
      std::string reply;
      if (writeAll(fd, encodeRequest(request), deadline) && readExactly(fd, 4, &reply, deadline))
        code = static_cast<int>(getLength(reply, 0));
    }
    ::close(fd);
    return code;
  }
  return std::nullopt;
}

int listenForHandoff(const std::string& socketPath, std::string* why) {
  sockaddr_un address;
  if (!fillAddress(socketPath, &address)) {
    *why = "no socket path";
    return -1;
  }
  // SOCK_NONBLOCK lets accept4 in acceptHandoff return at once when nothing is waiting.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  // A socket file of an earlier run that ended without removing it.
  struct stat st{};
  // Only an existing socket file is removed; any other file at the path stays, and bind then
  // fails.
  if (::lstat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socketPath.c_str());
  // The mask 077 makes the socket file owner-only from the moment bind creates it, before chmod
  // sets 0600; the old mask is restored right after.
  const mode_t oldMask = ::umask(077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(oldMask);
  if (!bound || ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool linkHandoffSocket(const std::string& socketPath, const std::string& linkPath) {
  struct stat st{};
  if (::lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode) && !S_ISSOCK(st.st_mode)) return false;
    ::unlink(linkPath.c_str());
  }
  return ::symlink(socketPath.c_str(), linkPath.c_str()) == 0;
}

int acceptHandoff(int listenFd, HandoffRequest* request, int readLimitMs) {
  // The accepted connection is non-blocking too, so the reads below wait only through poll and the
  // deadline.
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  if (!sameUser(fd)) {
    ::close(fd);
    return -1;
  }
  // The command writes its whole request right after connecting.
  const auto deadline = Clock::now() + std::chrono::milliseconds(readLimitMs);
  std::string bytes;
  std::optional<HandoffRequest> decoded;
  // The request is read in three steps driven by its own lengths: magic and number length, then
  // number and text length, then text and flag. Each length is bounded by kMaxRequestBytes before
  // it is read, and decodeRequest then checks the whole frame.
  if (readExactly(fd, kMagicBytes + 4, &bytes, deadline)) {
    const std::uint32_t numberBytes = getLength(bytes, kMagicBytes);
    if (numberBytes <= kMaxRequestBytes && readExactly(fd, numberBytes + 4, &bytes, deadline)) {
      // The text length is the last four bytes read so far.
      const std::uint32_t textBytes = getLength(bytes, bytes.size() - 4);
      if (textBytes <= kMaxRequestBytes && readExactly(fd, textBytes + 1, &bytes, deadline))
        decoded = decodeRequest(bytes);
    }
  }
  // A failed read or an invalid frame closes the connection without a reply.
  if (!decoded) {
    ::close(fd);
    return -1;
  }
  *request = std::move(*decoded);
  return fd;
}

bool handoffPeerWaiting(int connection) {
  pollfd p{connection, POLLIN, 0};
  // A zero timeout makes this an immediate check; a poll error counts as the peer being gone.
  if (::poll(&p, 1, 0) < 0) return false;
  // The command sends nothing after its request: readable means it closed.
  return (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0;
}

void replyHandoff(int connection, int exitCode) {
  std::string bytes;
  // The write gets its own two-second deadline and its result is ignored; the connection is closed
  // either way.
  putLength(bytes, static_cast<std::uint32_t>(exitCode));
  (void)writeAll(connection, bytes, Clock::now() + std::chrono::seconds(2));
  ::close(connection);
}

}  // namespace tirva
