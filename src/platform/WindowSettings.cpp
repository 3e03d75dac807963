// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/RegularFile.h"

namespace pisti {

namespace fs = std::filesystem;

namespace {

// Keeps the window's place in a small key=value text file and fits a wanted place to the screens
// at hand. LoadWindowSettings reads a bounded amount and passes it to ParseWindowSettings, which
// accepts the text as a whole or not at all; SaveWindowSettings writes the form that
// FormatWindowSettings builds. FitWindow works apart from the file and changes only its own copy
// of the place. Loading, parsing and saving report failure through their result and a message
// string.
constexpr std::size_t kMaxFileBytes = 4096;  // the game writes under 100 bytes
constexpr int kMaxSide = 16384;
// Applies in both directions, since a screen left of or above the origin has negative coordinates.
constexpr int kMaxOffset = 100000;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The carriage return is trimmed only at the end, so files with CRLF line ends read the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, int low, int high, int& out) {
    int value = 0;
    // The whole text must be the number: "800px" stops early and fails, as do an empty value and
    // one too large for int. out is left alone on failure.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// The shared area of window and screen; both x and y of the window must be set. The sums are made
// in long long so that large coordinates cannot overflow int.
long long Overlap(const WindowPlace& w, const ScreenArea& s) {
    const long long left = std::max<long long>(*w.x, s.x);
    const long long right = std::min<long long>(static_cast<long long>(*w.x) + w.width,
                                                static_cast<long long>(s.x) + s.width);
    const long long top = std::max<long long>(*w.y, s.y);
    const long long bottom = std::min<long long>(static_cast<long long>(*w.y) + w.height,
                                                 static_cast<long long>(s.y) + s.height);
    // Touching edges share nothing. Without this test two negative spans would multiply into a
    // positive area.
    if (right <= left || bottom <= top) return 0;
    return (right - left) * (bottom - top);
}

}  // namespace

std::string FormatWindowSettings(const WindowPlace& place) {
    std::ostringstream out;
    out << "# The game's window when it last closed; delete this file to start afresh.\n";
    out << "width=" << place.width << "\nheight=" << place.height << '\n';
    // Written as a pair, because the parser refuses one without the other.
    if (place.x && place.y) out << "x=" << *place.x << "\ny=" << *place.y << '\n';
    out << "fullscreen=" << (place.fullscreen ? "yes" : "no") << '\n';
    return out.str();
}

std::optional<WindowPlace> ParseWindowSettings(std::string_view text, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = "too long";
        return std::nullopt;
    }
    WindowPlace place;
    std::vector<std::string> seen;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line needs its own case: npos + 1 wraps to 0, and the same text would be read
        // forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // number in the file.
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = where + "not key=value";
            return std::nullopt;
        }
        const std::string key(Trim(line.substr(0, eq)));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            error = where + key + " given twice";
            return std::nullopt;
        }
        seen.push_back(key);
        bool ok = false;
        int number = 0;
        if (key == "width" || key == "height") {
            ok = ParseInt(value, 1, kMaxSide, number);
            (key == "width" ? place.width : place.height) = number;
        } else if (key == "x" || key == "y") {
            ok = ParseInt(value, -kMaxOffset, kMaxOffset, number);
            (key == "x" ? place.x : place.y) = number;
        } else if (key == "fullscreen") {
            ok = value == "yes" || value == "no";
            place.fullscreen = value == "yes";
        } else {
            error = where + "unknown key '" + key + "'";
            return std::nullopt;
        }
        // A failed number has already been stored as 0 by now, so the whole place is discarded,
        // not just this key.
        if (!ok) {
            error = where + "bad value for " + key;
            return std::nullopt;
        }
    }
    const auto has = [&](const char* key) {
        return std::find(seen.begin(), seen.end(), key) != seen.end();
    };
    // Only the size is required. A missing position or fullscreen key leaves what WindowPlace
    // starts with.
    if (!has("width") || !has("height")) {
        error = "no width and height";
        return std::nullopt;
    }
    if (place.x.has_value() != place.y.has_value()) {
        error = "x and y go together";
        return std::nullopt;
    }
    return place;
}

// The order matters: the screen is chosen first, the size is then fitted to it, and the position
// is clamped last because it depends on the final size.
FittedWindow FitWindow(const WindowPlace& want, const std::vector<ScreenArea>& screens,
                       int minWidth, int minHeight) {
    FittedWindow fit{want, 0};
    WindowPlace& w = fit.place;
    if (screens.empty()) return fit;  // the window system decides
    if (w.x && w.y) {
        long long best = 0;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const long long area = Overlap(w, screens[i]);
            // A strict comparison, so equal overlaps go to the earlier screen. A window without a
            // position stays with screen 0.
            if (area > best) {
                best = area;
                fit.screen = static_cast<int>(i);
            }
        }
        if (best == 0) w.x = w.y = std::nullopt;  // that screen is gone: centre it
    }
    const ScreenArea& s = screens[static_cast<std::size_t>(fit.screen)];
    if (s.width > 0 && s.height > 0 && (w.width > s.width || w.height > s.height)) {
        // The smaller ratio serves both sides, which keeps the proportions. A 1200x2000 window on
        // a 1920x1000 screen has ratios 1.6 and 0.5 and becomes 600x1000.
        const double scale = std::min(static_cast<double>(s.width) / w.width,
                                      static_cast<double>(s.height) / w.height);
        w.width = static_cast<int>(std::floor(w.width * scale));
        w.height = static_cast<int>(std::floor(w.height * scale));
    }
    // The minimum comes after the scaling and wins over it, so the window can still end up larger
    // than the screen.
    w.width = std::max(w.width, minWidth);
    w.height = std::max(w.height, minHeight);
    if (w.x && w.y) {
        // On a screen from 0 to 1920, a 600 wide window at 1500 moves to 1320. If the window is
        // wider than the screen, the inner max lifts the upper bound to s.x, since clamp needs
        // ordered bounds, and the window lines up with the left edge.
        w.x = std::clamp(*w.x, s.x, std::max(s.x, s.x + s.width - w.width));
        w.y = std::clamp(*w.y, s.y, std::max(s.y, s.y + s.height - w.height));
    }
    return fit;
}

// The file lies beside the profile. A profile path without a folder gives plain "window.ini",
// relative to the current directory.
std::string WindowSettingsPath(const std::string& profilePath) {
    const fs::path folder = fs::path(profilePath).parent_path();
    return (folder / "window.ini").string();
}

std::optional<WindowPlace> LoadWindowSettings(const std::string& path, std::string& problem) {
    problem.clear();
    std::error_code ec;
    // No file is not a problem: the result is empty and so is the message. The link itself is
    // examined, so a dangling link counts as present.
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    // Opened without blocking and only as a regular file: a pipe in its place would hang the
    // start while the profile is locked.
    std::string error;
    std::optional<WindowPlace> place;
    // One byte more than allowed, so that a file over the limit fills the extra byte and the
    // parser refuses it as too long.
    std::string text(kMaxFileBytes + 1, '\0');
    const int fd = OpenRegularFile(path, O_RDONLY, error);
    ssize_t got = -1;
    if (fd >= 0) {
        std::size_t have = 0;
        while (have < text.size()) {
            // A read may return less than asked, so it repeats until the end of the file or a full
            // buffer. An interrupted read is tried again; other errors leave got negative.
            got = ::read(fd, text.data() + have, text.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += static_cast<std::size_t>(got);
        }
        ::close(fd);
        text.resize(have);
        if (got < 0) error = "cannot be read";
    }
    if (fd >= 0 && got >= 0) place = ParseWindowSettings(text, error);
    if (!place)
        problem = "window settings " + path + " ignored (" + error + "); the window opens as new";
    return place;
}

bool SaveWindowSettings(const std::string& path, const WindowPlace& place, std::string& error) {
    // Written aside and renamed over, so a crash mid-write leaves the old file whole.
    const std::string temporary = path + ".tmp";
    {
        // The block closes the stream before the rename. The flush inside it brings buffered write
        // errors out while they can still be checked.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatWindowSettings(place);
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the removal, which reuses ec and would overwrite the reason.
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace pisti
