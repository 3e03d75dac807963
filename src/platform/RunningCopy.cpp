// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunningCopy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>

namespace pisti {

namespace {

// Both sides speak one fixed line each (the knock may name the launcher's startup id);
// anything else is hung up on.
constexpr std::string_view kKnock = "pisti raise";
constexpr std::string_view kRaised = "raised\n";
constexpr std::string_view kNoWindow = "no window\n";
// A caller that says nothing in this time is let go, so it cannot hold a slot for ever.
constexpr auto kCallerPatience = std::chrono::seconds(2);
constexpr std::size_t kMostCallers = 8;
constexpr std::size_t kLongestStartupId = 200;

enum class Heard { Partial, Knock, Wrong };

// Whether what a caller said so far is a knock, could still become one, or never will.
Heard Hear(std::string_view heard, std::string& startupId) {
    const std::string_view head = heard.substr(0, std::min(heard.size(), kKnock.size()));
    if (kKnock.substr(0, head.size()) != head) return Heard::Wrong;
    if (heard.size() <= kKnock.size()) return Heard::Partial;
    std::string_view rest = heard.substr(kKnock.size());
    if (rest == "\n") {
        startupId.clear();
        return Heard::Knock;
    }
    if (rest[0] != ' ') return Heard::Wrong;
    rest.remove_prefix(1);
    const std::size_t end = rest.find('\n');
    const std::string_view id = rest.substr(0, end);
    if (!id.empty() && !UsableStartupId(id)) return Heard::Wrong;
    if (end == std::string_view::npos) return Heard::Partial;
    if (id.empty() || end + 1 != rest.size()) return Heard::Wrong;
    startupId = std::string(id);
    return Heard::Knock;
}

// A socket's name: the folder (held open, so links in it are never followed by our own
// look-ups) and the address to bind or connect to. A path too long for an address is reached
// through the folder's descriptor (/proc/self/fd/N/name) where the system has one.
class SocketName {
  public:
    explicit SocketName(const std::string& path) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        name_ = slash == std::string::npos ? path : path.substr(slash + 1);
        folderFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folderFd_ < 0) {
            problem_ = folder + ": " + std::strerror(errno);
            return;
        }
        std::string address = path;
        if (address.size() >= sizeof(address_.sun_path))
            address = "/proc/self/fd/" + std::to_string(folderFd_) + "/" + name_;
        if (name_.empty() || address.size() >= sizeof(address_.sun_path)) {
            problem_ = path + ": too long for a local socket's address";
            return;
        }
        address_.sun_family = AF_UNIX;
        std::memcpy(address_.sun_path, address.c_str(), address.size() + 1);
        length_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() + 1);
    }
    ~SocketName() {
        if (folderFd_ >= 0) ::close(folderFd_);
    }
    SocketName(const SocketName&) = delete;
    SocketName& operator=(const SocketName&) = delete;

    bool Usable() const { return length_ > 0; }
    const std::string& Problem() const { return problem_; }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t Length() const { return length_; }
    // What lies at the name, the name itself if it is a link.
    bool Stat(struct stat& st) const {
        return ::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    bool Remove() const { return ::unlinkat(folderFd_, name_.c_str(), 0) == 0; }

  private:
    int folderFd_ = -1;
    std::string name_;
    std::string problem_;
    sockaddr_un address_{};
    socklen_t length_ = 0;
};

// A socket file of ours: anything else at the name is never connected to nor removed.
bool OwnSocket(const struct stat& st) {
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

// Whether the process at the other end runs as this user.
bool PeerIsUs(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int NewSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Connects without waiting; true when a listener took the call.
bool Connect(int fd, const SocketName& name) {
    if (::connect(fd, name.Address(), name.Length()) == 0) return true;
    // A local listener with a full backlog: the call completes once it accepts.
    if (errno != EAGAIN && errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 200) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

bool UsableStartupId(std::string_view id) {
    return !id.empty() && id.size() <= kLongestStartupId &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c <= '~'; });
}

std::optional<unsigned long> LaunchTime(std::string_view startupId) {
    const std::size_t at = startupId.rfind("_TIME");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = startupId.substr(at + 5);
    unsigned long time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (error != std::errc() || end == digits.data() || time == 0) return std::nullopt;
    return time;
}

std::string StartupRemoveMessage(std::string_view startupId) {
    // The startup-notification format: a value with a space, quote or backslash is escaped.
    std::string message = "remove: ID=";
    for (char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\') message += '\\';
        message += c;
    }
    return message;
}

std::string CopySocketPath(const std::string& resolvedProfilePath) {
    return resolvedProfilePath + ".sock";
}

CopyBeacon::CopyBeacon(std::string socketPath) : path_(std::move(socketPath)) {
    const SocketName name(path_);
    if (!name.Usable()) {
        problem_ = name.Problem();
        return;
    }
    struct stat st {};
    if (name.Stat(st)) {
        if (!OwnSocket(st)) {
            problem_ = path_ + " is not a socket of this user; left alone";
            return;
        }
        // The lock is ours, so a copy that made this socket is gone; unless something else
        // answers there, which is then left alone.
        const int probe = NewSocket();
        const bool answered = probe >= 0 && Connect(probe, name);
        if (probe >= 0) ::close(probe);
        if (answered) {
            problem_ = "another program listens at " + path_ + "; left alone";
            return;
        }
        if (!name.Remove()) {
            problem_ = path_ + ": cannot remove a dead copy's socket: " + std::strerror(errno);
            return;
        }
        tookOver_ = true;
    }
    const int fd = NewSocket();
    if (fd < 0) {
        problem_ = std::string("no local socket: ") + std::strerror(errno);
        return;
    }
    // Only this user may knock: the socket is made 0600, not widened by the umask first.
    const mode_t mask = ::umask(0177);
    const int bound = ::bind(fd, name.Address(), name.Length());
    const int bindError = errno;
    ::umask(mask);
    if (bound != 0 || ::listen(fd, static_cast<int>(kMostCallers)) != 0) {
        problem_ = path_ + ": " + std::strerror(bound != 0 ? bindError : errno);
        ::close(fd);
        if (bound == 0) name.Remove();
        return;
    }
    if (name.Stat(st)) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    fd_ = fd;
}

CopyBeacon::~CopyBeacon() {
    for (const Caller& c : callers_) ::close(c.fd);
    if (fd_ < 0) return;
    ::close(fd_);
    // Only the socket this copy made: a later copy may have replaced it meanwhile.
    const SocketName name(path_);
    struct stat st {};
    if (name.Usable() && name.Stat(st) && st.st_dev == device_ && st.st_ino == inode_)
        name.Remove();
}

int CopyBeacon::Answer(const std::function<bool(const std::string& startupId)>& raise) {
    if (fd_ < 0) return 0;
    while (callers_.size() < kMostCallers) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) break;
        if (!PeerIsUs(c)) {
            ::close(c);
            continue;
        }
        callers_.push_back({c, std::chrono::steady_clock::now(), {}});
    }
    int answered = 0;
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < callers_.size();) {
        Caller& c = callers_[i];
        char buffer[256];
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) c.heard.append(buffer, static_cast<std::size_t>(got));
        std::string startupId;
        const Heard heard = Hear(c.heard, startupId);
        const bool complete = heard == Heard::Knock;
        const bool wrong = heard == Heard::Wrong || got == 0 ||
                           (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        if (complete) {
            const std::string_view reply = raise(startupId) ? kRaised : kNoWindow;
            (void)::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ++answered;
        }
        if (complete || wrong || now - c.since > kCallerPatience) {
            ::close(c.fd);
            callers_.erase(callers_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return answered;
}

KnockResult KnockOnRunningCopy(const std::string& socketPath, std::chrono::milliseconds timeout,
                               const std::string& startupId) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    const SocketName name(socketPath);
    if (!name.Usable()) return KnockResult::NoAnswer;
    // The running copy listens a moment after it takes the lock: a short wait for it.
    const auto listenBy =
        Clock::now() + std::min<Clock::duration>(timeout, std::chrono::seconds(1));
    int fd = -1;
    for (;;) {
        struct stat st {};
        if (name.Stat(st)) {
            if (!OwnSocket(st)) return KnockResult::NoAnswer;
            fd = NewSocket();
            if (fd < 0) return KnockResult::NoAnswer;
            if (Connect(fd, name)) break;
            ::close(fd);
            fd = -1;
        }
        if (Clock::now() >= listenBy) return KnockResult::NoAnswer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    KnockResult result = KnockResult::NoAnswer;
    std::string heard;
    const std::string knock =
        std::string(kKnock) + (UsableStartupId(startupId) ? " " + startupId : std::string()) + "\n";
    if (PeerIsUs(fd) && ::send(fd, knock.data(), knock.size(), MSG_NOSIGNAL) ==
                            static_cast<ssize_t>(knock.size())) {
        while (heard.size() < kNoWindow.size()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
            char buffer[32];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) {
                if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                break;
            }
            heard.append(buffer, static_cast<std::size_t>(got));
            if (heard == kRaised || heard == kNoWindow) break;
        }
        if (heard == kRaised) result = KnockResult::Raised;
        if (heard == kNoWindow) result = KnockResult::CannotRaise;
    }
    ::close(fd);
    return result;
}

}  // namespace pisti
