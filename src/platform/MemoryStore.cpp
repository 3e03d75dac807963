// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MemoryStore.h"

namespace pisti {

namespace {

// A key stored with another type reads as the default of the type asked for.
template <typename T>
T Lookup(const StoredValues& values, const std::string& key) {
    auto found = values.find(key);
    if (found == values.end()) return T{};
    // No conversion takes place: get_if gives null for any other type, so an integer 3 read as a
    // float yields 0.0f.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return T{};
}

}  // namespace

void MemoryStore::SetInt(const std::string& key, std::int32_t value) {
    // Replaces the type along with the value, so a key never holds two types.
    values_.insert_or_assign(key, StoredValue{value});
    // Counts as a change even when the value is the same as before.
    Changed();
}

void MemoryStore::SetFloat(const std::string& key, float value) {
    values_.insert_or_assign(key, StoredValue{value});
    Changed();
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
    values_.insert_or_assign(key, StoredValue{value});
    Changed();
}

std::int32_t MemoryStore::GetInt(const std::string& key) const {
    return Lookup<std::int32_t>(values_, key);
}

float MemoryStore::GetFloat(const std::string& key) const {
    return Lookup<float>(values_, key);
}

std::string MemoryStore::GetString(const std::string& key) const {
    return Lookup<std::string>(values_, key);
}

bool MemoryStore::HasKey(const std::string& key) const {
    // True whatever type is stored, so a getter for another type may still return its default.
    return values_.contains(key);
}

void MemoryStore::DeleteAll() {
    values_.clear();
    // Moves the generation on even if the store was already empty.
    Changed();
}

}  // namespace pisti
