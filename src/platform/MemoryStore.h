// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/KeyValueStore.h"

namespace pisti {

// One stored value: exactly one of the three types the profile knows.
using StoredValue = std::variant<std::int32_t, float, std::string>;
using StoredValues = std::unordered_map<std::string, StoredValue>;

// The profile held in memory only: what tests use, and what the game falls back to when
// no profile file can be opened.
class MemoryStore : public KeyValueStore {
  public:
    MemoryStore() = default;
    explicit MemoryStore(StoredValues values) : values_(std::move(values)) {}

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;

    void DeleteAll() override;
    void Flush() override {}

    const StoredValues& Values() const { return values_; }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& entry : values_) keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

  protected:
    StoredValues values_;
};

}  // namespace pisti
