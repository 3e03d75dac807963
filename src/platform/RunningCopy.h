// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pisti {

// One running copy per profile: the copy that holds the profile's lock listens on a local
// (Unix-domain) socket beside it, and a later start on that profile knocks there to have
// the running window brought forward instead of starting a second one. No network.

// The socket beside a profile (the profile path as the lock resolves it).
std::string CopySocketPath(const std::string& resolvedProfilePath);

// The running copy's side. Listening starts at construction; the socket goes at destruction.
class CopyBeacon {
  public:
    // Only while the profile's lock is held: a socket already there is then a dead copy's
    // and is taken over; anything else there (a link, a file, another user's socket) is left
    // alone and the copy runs without listening.
    explicit CopyBeacon(std::string socketPath);
    ~CopyBeacon();
    CopyBeacon(const CopyBeacon&) = delete;
    CopyBeacon& operator=(const CopyBeacon&) = delete;

    bool Listening() const { return fd_ >= 0; }
    // Why it does not listen.
    const std::string& Problem() const { return problem_; }
    // Whether a dead copy's socket was found and replaced.
    bool TookOver() const { return tookOver_; }

    // Answers the knocks that arrived, never blocking: `raise` brings the window forward and
    // says whether there was one to bring; it gets the later start's startup id (empty when it
    // had none). Returns how many knocks it answered. Cheap when nobody knocked (one system
    // call), so the main loop calls it every frame.
    int Answer(const std::function<bool(const std::string& startupId)>& raise);

  private:
    struct Caller {
        int fd;
        std::chrono::steady_clock::time_point since;
        std::string heard;
    };
    std::string path_;
    std::string problem_;
    int fd_ = -1;
    bool tookOver_ = false;
    unsigned long long device_ = 0, inode_ = 0;  // of the socket made, removed only if still it
    std::vector<Caller> callers_;
};

enum class KnockResult {
    Raised,       // the running copy brought its window forward
    CannotRaise,  // it answered, but has no window (a headless run)
    NoAnswer,     // nobody listens, or no answer in time, or the socket is no socket of ours
};

// A later start's side: asks the copy listening at `socketPath` to raise its window, waiting
// at most `timeout` for the answer. A copy still starting up gets a moment to listen. The
// start's own startup id (DESKTOP_STARTUP_ID, which the desktop's launcher gave it) goes
// along, so that the window that comes forward ends the launcher's busy cursor and carries the
// time of the click that asked for it.
KnockResult KnockOnRunningCopy(const std::string& socketPath,
                               std::chrono::milliseconds timeout = std::chrono::seconds(3),
                               const std::string& startupId = {});

// A startup id as the knock carries it: printable, no spaces, at most 200 characters.
bool UsableStartupId(std::string_view id);
// The X server time of the launch, from the "_TIME<n>" a launcher ends a startup id with.
std::optional<unsigned long> LaunchTime(std::string_view startupId);
// The startup-notification message that ends the launch of `startupId`.
std::string StartupRemoveMessage(std::string_view startupId);

}  // namespace pisti
