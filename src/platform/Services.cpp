// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Services.h"

#include <algorithm>
#include <iostream>

namespace pisti {

namespace {
// A long run logs every throw; keep the recent part only, line for line, so that the log
// holds steady once full.
constexpr std::size_t kMaxLogLines = 5000;
}  // namespace

void Log::Keep(std::string line) {
    if (lines_.size() >= kMaxLogLines) lines_.pop_front();
    lines_.push_back(std::move(line));
}

void Log::Info(const std::string& line) {
    Keep(line);
    if (verbose_) std::cerr << line << '\n';
}

void Log::Warn(const std::string& line) {
    Keep("warning: " + line);
    if (verbose_) std::cerr << "warning: " << line << '\n';
}

void Log::WarnOnce(const std::string& key, const std::string& line) {
    if (std::find(warnedKeys_.begin(), warnedKeys_.end(), key) != warnedKeys_.end()) return;
    warnedKeys_.push_back(key);
    Warn(line);
}

bool Log::Contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Both ends included, as the game's waits expect.
    std::uniform_real_distribution<double> d(min, std::nextafter(static_cast<double>(max), 1e300));
    return static_cast<float>(std::min<double>(d(engine_), max));
}

}  // namespace pisti
