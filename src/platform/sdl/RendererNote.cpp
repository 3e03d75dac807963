// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/RendererNote.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/RegularFile.h"

namespace pisti {

namespace fs = std::filesystem;

namespace {
// KnownEmulated compares this text byte for byte, so rewording it makes every note already on disk
// stop matching.
constexpr const char* kHeader =
    "# Pişti: OpenGL here runs on the CPU, so the window draws with "
    "the software renderer. Delete this file to ask again.\n";
constexpr std::size_t kMostBytes = 16 * 1024;

// The first line of a small file under /sys, or empty.
std::string FirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

// An unset variable and an empty one both come back as "", since a std::string must not be built
// from a null pointer.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

std::string RendererNotePath(const std::string& profilePath) {
    return (fs::path(profilePath).parent_path() / "renderer.ini").string();
}

// The result is compared as a whole string, so an unchanged machine has to produce identical text
// on each start.
std::string GraphicsSetup(const std::string& videoDriver, const std::string& display) {
    std::string setup = "video " + videoDriver + "\ndisplay " + display + "\n";
    std::error_code ec;
    std::vector<std::string> devices;
    // With the error code given, a missing /dev/dri yields an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) != 0 && name.rfind("renderD", 0) != 0) continue;
        // Which device, and the kernel driver that runs it.
        const fs::path device = fs::path("/sys/class/drm") / name / "device";
        std::error_code linkError;
        const fs::path driver = fs::read_symlink(device / "driver", linkError);
        // For example, card0 with vendor 0x1234, device 0x5678 and a driver link ending in "foo"
        // gives "device card0 0x1234:0x5678 foo"; whatever can't be read stays blank.
        devices.push_back("device " + name + " " + FirstLine(device / "vendor") + ":" +
                          FirstLine(device / "device") + " " + driver.filename().string());
    }
    if (fs::exists("/dev/nvidia0", ec)) devices.push_back("device nvidia0");
    // Directory order is unspecified, so without sorting the same devices could give a different
    // text.
    std::sort(devices.begin(), devices.end());
    for (const std::string& d : devices) setup += d + "\n";
    // A library installed or updated anywhere (a graphics driver among them) rewrites the
    // loader's cache.
    const auto libraries = fs::last_write_time("/etc/ld.so.cache", ec);
    // last_write_time clears ec when it succeeds, so an earlier failed lookup can't turn this into
    // "?".
    setup += "libraries " +
             (ec ? std::string("?") : std::to_string(libraries.time_since_epoch().count())) + "\n";
    for (const char* name :
         {"LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
          "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES"})
        if (!Setting(name).empty())
            setup += std::string("set ") + name + "=" + Setting(name) + "\n";
    // This asks the SDL library loaded at run time, which can be newer than the headers compiled
    // against.
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    setup += "sdl " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
             std::to_string(sdl.patch) + "\n";
    return setup;
}

bool KnownEmulated(const std::string& file, const std::string& setup) {
    std::string text, error;
    if (!ReadRegularFile(file, text, error, kMostBytes)) return false;
    return text == std::string(kHeader) + "emulated\n" + setup;
}

bool NoteEmulated(const std::string& file, const std::string& setup, bool emulated,
                  std::string& error) {
    std::error_code ec;
    if (!emulated) {
        std::error_code missing;
        // symlink_status doesn't follow links, so a link or directory here is left alone; an
        // absent note counts as success because ec stays clear.
        if (fs::is_regular_file(fs::symlink_status(file, missing))) fs::remove(file, ec);
        if (ec) error = "cannot remove " + file + ": " + ec.message();
        return !ec;
    }
    if (!IsRegularFileOrAbsent(file)) {
        error = file + " is not a regular file";
        return false;
    }
    // Written aside and renamed over: a crash mid-write leaves no half a note.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kHeader << "emulated\n" << setup;
        // Flushing brings buffered write errors, such as a full disk, to light before the old note
        // is replaced.
        if (!out.flush()) {
            error = "cannot write " + temporary;
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The temporary file sits in the same directory, so the rename stays within one file system.
    fs::rename(temporary, file, ec);
    if (ec) {
        // The message is built before the clean-up, which overwrites ec.
        error = "cannot write " + file + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace pisti
