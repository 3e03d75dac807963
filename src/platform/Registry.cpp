// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Registry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace pisti {

namespace {
// A number a float holds: the parser keeps doubles, and 1e300 as a float is no number.
bool IsFloat(const nlohmann::json& j) {
    // Whole numbers pass without a range check: the largest 64-bit one, about 1.8e19, is far below
    // a float's limit of about 3.4e38.
    return j.is_number() && (!j.is_number_float() ||
                             std::fabs(j.get<double>()) <= std::numeric_limits<float>::max());
}
}  // namespace

// An unknown class gives null, which the caller has to check; otherwise the caller owns a freshly
// made component.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& className) const {
    auto it = classes_.find(className);
    if (it == classes_.end()) return nullptr;
    auto component = it->second.factory();
    // The factory makes a bare object without a name, so the registered one is put in here:
    // SetField and CallOperation look the class up again by the component's ClassName().
    component->className_ = className;
    return component;
}

// Runs the setter that ClassBuilder::Field stored, which casts the component to its registered
// type and picks the ReadValue overload by the member's type. The component must therefore really
// be of the class its name says.
std::string ComponentRegistry::SetField(Component& component, const std::string& field,
                                        const nlohmann::json& value,
                                        const PathResolver& resolve) const {
    auto it = classes_.find(component.ClassName());
    if (it == classes_.end()) return "unknown component class '" + component.ClassName() + "'";
    auto f = it->second.fields.find(field);
    if (f == it->second.fields.end()) {
        // A misspelt field is answered with the known ones, in the map's sorted order, e.g.
        // "(fields: color, size)".
        std::string known;
        for (const auto& [name, setter] : it->second.fields)
            known += (known.empty() ? "" : ", ") + name;
        return "'" + component.ClassName() + "' has no field '" + field + "'" +
               (known.empty() ? "" : " (fields: " + known + ")");
    }
    // The setter's own error gets the field's name in front, as in "field 'size': expected a
    // number"; an empty string passes through as success.
    std::string error = f->second(component, value, resolve);
    return error.empty() ? error : "field '" + field + "': " + error;
}

bool ComponentRegistry::HasOperation(const std::string& className, const std::string& op) const {
    auto it = classes_.find(className);
    return it != classes_.end() && it->second.ops.count(op) != 0;
}

// An unknown class or operation is silently ignored, so a caller who wants to report it asks
// HasOperation first. An operation taking an int gets the argument through atoi, where "abc"
// counts as 0; one without parameters drops it.
void ComponentRegistry::CallOperation(Component& component, const std::string& op,
                                      const std::string& argument) const {
    auto it = classes_.find(component.ClassName());
    if (it == classes_.end()) return;
    auto o = it->second.ops.find(op);
    if (o != it->second.ops.end()) o->second(component, argument);
}

std::vector<std::string> ComponentRegistry::ClassNames() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : classes_) names.push_back(name);
    return names;
}

std::string ComponentRegistry::ReadValue(int& out, const nlohmann::json& j, const PathResolver&) {
    // The parser keeps 3.0 as a floating-point number, so it is refused here although its value is
    // whole.
    if (!j.is_number_integer()) return "expected a whole number";
    // Each kind is compared in its own 64-bit type before narrowing: 3000000000 is stored
    // unsigned, exceeds 2147483647 and is refused instead of wrapping to a negative int.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                          : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return "expected a whole number that fits in 32 bits";
    out = j.get<int>();
    return {};
}

std::string ComponentRegistry::ReadValue(float& out, const nlohmann::json& j, const PathResolver&) {
    if (!IsFloat(j)) return "expected a number";
    out = j.get<float>();
    return {};
}

std::string ComponentRegistry::ReadValue(bool& out, const nlohmann::json& j, const PathResolver&) {
    if (!j.is_boolean()) return "expected true or false";
    out = j.get<bool>();
    return {};
}

std::string ComponentRegistry::ReadValue(std::string& out, const nlohmann::json& j,
                                         const PathResolver&) {
    if (!j.is_string()) return "expected a text in double quotes";
    out = j.get<std::string>();
    return {};
}

std::string ComponentRegistry::ReadValue(Color& out, const nlohmann::json& j, const PathResolver&) {
    return ParseColor(j, out) ? std::string() : "expected a colour [r, g, b, a] or \"#rrggbb\"";
}

std::string ComponentRegistry::ReadValue(Vec3& out, const nlohmann::json& j, const PathResolver&) {
    // No default z is passed, so [x, y] sets z to 0 rather than keeping the member's earlier z.
    return ParseVec3(j, out) ? std::string() : "expected a number or [x, y] or [x, y, z]";
}

std::string ComponentRegistry::ReadValue(ObjRef& out, const nlohmann::json& j,
                                         const PathResolver& resolve) {
    // Null clears the reference on purpose and is no error, unlike a path that finds nothing.
    if (j.is_null()) {
        out = {};
        return {};
    }
    if (!j.is_string()) return "expected an object path such as \"Popup/Title\"";
    // The result is stored before it is tested, so after a failed look-up the member is empty and
    // its earlier value gone.
    out = resolve(j.get<std::string>());
    if (!out) return "no object at path '" + j.get<std::string>() + "'";
    return {};
}

std::string ComponentRegistry::ReadValue(TemplateRef& out, const nlohmann::json& j,
                                         const PathResolver&) {
    if (!j.is_string()) return "expected a template name";
    // Only the name is kept; whether such a template exists is not checked here.
    out.name = j.get<std::string>();
    return {};
}

bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starting at 255 makes a three-element list opaque, as its alpha slot is never
        // overwritten.
        float c[4] = {255, 255, 255, 255};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!IsFloat(j[i])) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are "#rrggbb", nine are "#rrggbbaa"; short forms such as "#fff" are
        // refused.
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned r = 0, g = 0, b = 0, a = 255;
        // "#ff8000" reads as 255, 128, 0, and alpha stays at the 255 set above.
        const int n = s.size() == 9 ? std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a)
                                    : std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b);
        if (n < 3) return false;
        out = Color::Bytes(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b),
                           static_cast<int>(a));
        return true;
    }
    return false;
}

bool ParseVec3(const nlohmann::json& j, Vec3& out, float defaultZ) {
    if (IsFloat(j)) {
        const float v = j.get<float>();
        out = {v, v, v};
        return true;
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    // All elements are checked before any is stored, so a bad list leaves `out` as it was.
    for (const auto& v : j)
        if (!IsFloat(v)) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : defaultZ};
    return true;
}

}  // namespace pisti
