// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace pisti {

// A template of the screen (e.g. the card), named in a component field and instantiated later.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

// Resolves an object path of the screen being loaded ("SettingPopup/NameField/NameText").
using PathResolver = std::function<ObjRef(const std::string&)>;

// Component classes by name, with the fields a screen file may set and the operations a button
// may call. Built once per app, so every test gets its own.
class ComponentRegistry {
  public:
    using FieldSetter =
        std::function<std::string(Component&, const nlohmann::json&, const PathResolver&)>;
    using Operation = std::function<void(Component&, const std::string&)>;

    template <class T>
    class ClassBuilder {
      public:
        ClassBuilder(ComponentRegistry& registry, std::string name)
            : registry_(registry), name_(std::move(name)) {}

        template <class V>
        ClassBuilder& Field(const std::string& field, V T::*member) {
            registry_.classes_[name_].fields[field] =
                [member](Component& c, const nlohmann::json& j, const PathResolver& resolve) {
                    return ReadValue(static_cast<T&>(c).*member, j, resolve);
                };
            return *this;
        }
        ClassBuilder& Op(const std::string& op, void (T::*method)()) {
            registry_.classes_[name_].ops[op] = [method](Component& c, const std::string&) {
                (static_cast<T&>(c).*method)();
            };
            return *this;
        }
        ClassBuilder& Op(const std::string& op, void (T::*method)(const std::string&)) {
            registry_.classes_[name_].ops[op] = [method](Component& c, const std::string& a) {
                (static_cast<T&>(c).*method)(a);
            };
            return *this;
        }
        ClassBuilder& Op(const std::string& op, void (T::*method)(int)) {
            registry_.classes_[name_].ops[op] = [method](Component& c, const std::string& a) {
                (static_cast<T&>(c).*method)(std::atoi(a.c_str()));
            };
            return *this;
        }

      private:
        ComponentRegistry& registry_;
        std::string name_;
    };

    template <class T>
    ClassBuilder<T> Register(const std::string& className) {
        classes_[className].factory = [] { return std::unique_ptr<Component>(new T()); };
        return ClassBuilder<T>(*this, className);
    }

    bool Has(const std::string& className) const { return classes_.count(className) != 0; }
    std::unique_ptr<Component> Create(const std::string& className) const;
    // Empty on success, otherwise what was wrong.
    std::string SetField(Component& component, const std::string& field,
                         const nlohmann::json& value, const PathResolver& resolve) const;
    bool HasOperation(const std::string& className, const std::string& op) const;
    void CallOperation(Component& component, const std::string& op,
                       const std::string& argument) const;
    std::vector<std::string> ClassNames() const;

  private:
    struct ClassInfo {
        std::function<std::unique_ptr<Component>()> factory;
        std::map<std::string, FieldSetter> fields;
        std::map<std::string, Operation> ops;
    };

    static std::string ReadValue(int& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(float& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(bool& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(std::string& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(Color& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(Vec3& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(ObjRef& out, const nlohmann::json& j, const PathResolver&);
    static std::string ReadValue(TemplateRef& out, const nlohmann::json& j, const PathResolver&);
    template <class V>
    static std::string ReadValue(std::vector<V>& out, const nlohmann::json& j,
                                 const PathResolver& resolve) {
        if (!j.is_array()) return "expected a list";
        out.clear();
        for (const auto& item : j) {
            V value{};
            std::string error = ReadValue(value, item, resolve);
            if (!error.empty()) return error;
            out.push_back(std::move(value));
        }
        return {};
    }

    std::map<std::string, ClassInfo> classes_;
};

// Colours in screen files: [r, g, b] or [r, g, b, a] in bytes 0..255, or "#rrggbb[aa]".
bool ParseColor(const nlohmann::json& j, Color& out);
// Vectors: a number (all axes), [x, y] or [x, y, z].
bool ParseVec3(const nlohmann::json& j, Vec3& out, float defaultZ = 0);

}  // namespace pisti
