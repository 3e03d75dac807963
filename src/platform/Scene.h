// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace pisti {

class App;

// Builds screens and templates from screen files (JSON, see docs/scenes.md).
class SceneLoader {
  public:
    explicit SceneLoader(App& app) : app_(app) {}

    struct Result {
        bool ok = false;
        std::string error;          // "file:line: what was wrong, what was expected"
        std::vector<ObjRef> roots;  // the objects built
        std::vector<Component*> components;
    };

    // Parses and builds a whole screen file; on failure nothing of it stays in the world.
    Result LoadFile(const std::string& path);
    // Builds one object from a template of the last loaded screen (or its includes).
    Result Instantiate(const std::string& templateName, ObjRef parent);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }

  private:
    struct PendingFields {
        Component* component;
        nlohmann::ordered_json node;
        ObjRef object;
        std::string where;
    };
    struct Build {
        std::vector<ObjRef> roots;
        std::vector<Component*> components;
        std::vector<PendingFields> fields;
        std::string error;
        int depth = 0;            // of the object being built
        std::size_t objects = 0;  // built so far, templates expanded
    };
    // A screen nests its objects at most this deep and expands to at most this many: deeper
    // or larger files are refused with their line instead of exhausting the stack or memory.
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxObjects = 20000;

    bool ReadDocument(const std::string& path, nlohmann::ordered_json& doc, std::string& error);
    bool MergeTemplates(const nlohmann::ordered_json& doc, const std::string& file,
                        std::string& error);
    nlohmann::ordered_json Expand(const nlohmann::ordered_json& node, std::string& error,
                                  int depth = 0) const;
    bool BuildObject(const nlohmann::ordered_json& node, ObjRef parent, const std::string& where,
                     Build& build);
    bool BuildChecked(const nlohmann::ordered_json& node, ObjRef parent, const std::string& where,
                      Build& build);
    bool ResolveFields(Build& build);
    void Rollback(Build& build);
    // `value`: the dumped "name" when it is no text, to find an unnamed object's line.
    std::string Locate(const std::string& where, const std::string& name,
                       const std::string& value = {}) const;

    App& app_;
    std::string file_;
    std::string text_;
    std::map<std::string, nlohmann::ordered_json> templates_;
};

}  // namespace pisti
