// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <unistd.h>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/RegularFile.h"
#include "platform/View.h"
#include "platform/World.h"

namespace pisti {

using Json = nlohmann::ordered_json;

namespace {

// Turns JSON screen files into live objects in the World. LoadFile reads the main file and its
// includes into documents, merges their templates, then builds objects from the main file first
// and from the includes after it, all into one Build. BuildObject and BuildChecked recurse over
// the nodes, expanding "use" on the way, and queue component fields for ResolveFields, which runs
// once all the objects exist so that a field can name any of them. The first error stops the work,
// and Rollback destroys what was built. Instantiate later takes the same path for one template
// kept from the last load.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "active",  "keep",  "pos",
                                           "rot",      "scale", "picture", "color", "text",
                                           "size",     "taps",  "button",  "input", "components",
                                           "children", "use",   "role",    "fill",  "wide"};

int LineOf(const std::string& text, std::size_t byte) {
    byte = std::min(byte, text.size());
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

// The set is sorted, so the keys come out in alphabetical order in the error message, not in the
// order written above.
std::string Join(const std::set<std::string>& keys) {
    std::string s;
    for (const auto& k : keys) s += (s.empty() ? "" : ", ") + k;
    return s;
}

// A number a float can hold (the parser keeps doubles).
bool FitsFloat(const Json& j) {
    // Integers pass unchecked, since any 64-bit one lies within float's range. A value such as
    // 1e39 is a fine double but beyond the largest float (about 3.4e38), so it is refused before a
    // get<float>().
    return !j.is_number_float() || std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Leaves `out` as it was when the word is unknown. The result lets the caller use it as the
// condition of an else-if, with a bad word falling through to the error branch.
bool ReadAlign(const std::string& s, TextAlign& out) {
    if (s == "left")
        out = TextAlign::Left;
    else if (s == "center")
        out = TextAlign::Center;
    else if (s == "right")
        out = TextAlign::Right;
    else
        return false;
    return true;
}

// A path whose first part names any object below `root`, inactive ones included.
ObjRef FindDeep(const GameObject& root, const std::string& path) {
    // Without a slash find gives npos and substr takes the whole path, so a bare name is its own
    // first part.
    const std::string first = path.substr(0, path.find('/'));
    for (ObjectId id : root.ChildIds()) {
        GameObject* child = root.GetWorld().Get(id);
        if (!child) continue;
        // A name match alone does not end the search. For "Popup/OK", a Popup without an OK below
        // it is passed over, and the walk goes on into its children and then its siblings.
        if (child->Name() == first) {
            const auto slash = path.find('/');
            if (slash == std::string::npos) return child->Ref();
            if (ObjRef r = child->FindPath(path.substr(slash + 1))) return r;
        }
        // Depth first: everything below a child is searched before the next sibling, so with
        // duplicate names the first in that order wins, not the one nearest the root.
        if (ObjRef r = FindDeep(*child, path)) return r;
    }
    return {};
}

}  // namespace

namespace {

// A screen file is text of a few hundred kilobytes at most.
constexpr std::size_t kMaxScreenBytes = 64u << 20;

// Where the brackets of `text` first nest deeper than `limit` (strings and comments
// skipped), or npos.
std::size_t TooDeep(const std::string& text, int limit) {
    // Works on the raw text, before the parser builds anything. With a limit of 2, "[[[" returns
    // 2, the offset of the third bracket. Opening and closing kinds are not matched against each
    // other; text that is malformed but shallow returns npos and is left for the parser to report.
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Ends on the closing quote, which the outer ++i then steps over. A backslash skips
            // the character after it, so an escaped quote does not end the string and brackets
            // inside it are not counted.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            // npos must leave the loop here: the outer ++i would wrap it to 0 and scan the text
            // again without end. The same holds for an unclosed block comment below.
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            // Moves from the star to the slash of the closing mark, so that the slash is not read
            // as the start of another comment.
            ++i;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

// Reads, checks and parses one file; `doc` is only fit for use when this returns true. It also
// replaces text_ and file_, which Locate and the line numbers in errors depend on, so a caller
// that reads a second file must put the first one's back.
bool SceneLoader::ReadDocument(const std::string& path, Json& doc, std::string& error) {
    std::string read;
    if (!ReadRegularFile(path, read, error, kMaxScreenBytes)) {
        error = path + ": cannot open the screen file (" + error + ")";
        return false;
    }
    // Set before the checks below, since each of them finds its line in text_.
    text_ = std::move(read);
    file_ = path;
    // Each level of objects is an object and its list of children; a little more for the
    // fields of the deepest one.
    if (const std::size_t at = TooDeep(text_, 2 * kMaxDepth + 8); at != std::string::npos) {
        error = path + ":" + std::to_string(LineOf(text_, at)) + ": nested more than " +
                std::to_string(kMaxDepth) + " objects deep";
        return false;
    }
    try {
        // The third argument makes the parser throw instead of returning a discarded value; the
        // handlers below turn the exceptions into messages.
        doc = Json::parse(text_, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ":" + std::to_string(LineOf(text_, e.byte)) + ": " + e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double; the message quotes it, which finds its line.
        const std::string what = e.what();
        const auto open = what.find('\''), close = what.rfind('\'');
        std::size_t at = std::string::npos;
        // For a message that ends in parsing '1e999', the text between the first and the last
        // quote is 1e999, and its first occurrence in the file gives the line. With no quotes or
        // nothing between them, the message goes out without a line.
        if (open != std::string::npos && close > open + 1)
            at = text_.find(what.substr(open + 1, close - open - 1));
        error = path + (at == std::string::npos ? "" : ":" + std::to_string(LineOf(text_, at))) +
                ": " + what;
        return false;
    }
    if (!doc.is_object()) {
        error = path + ":1: expected an object with \"objects\" (and optionally \"templates\")";
        return false;
    }
    // "comment" is accepted and its value ignored, so a file can carry a note at the top. Any
    // other key fails the load, which catches a misspelt "objects" that would otherwise give an
    // empty screen.
    for (const auto& [key, value] : doc.items())
        if (key != "objects" && key != "templates" && key != "include" && key != "comment") {
            error = path + ": unknown top-level key '" + key +
                    "' (expected objects, templates, include)";
            return false;
        }
    return true;
}

// Prefixes `where` with the file and, if found, a line. `value` is used only when `name` is empty
// and is searched as raw JSON: a name of 5 is looked up as "name": 5. When several objects share a
// name, the line is that of the first.
std::string SceneLoader::Locate(const std::string& where, const std::string& name,
                                const std::string& value) const {
    // The parser keeps no positions; the line of the object's name is close enough to find it.
    std::size_t at = std::string::npos;
    const std::string shown = name.empty() ? value : "\"" + name + "\"";
    if (!shown.empty()) {
        // Only these two spellings are tried, one space after the colon or none. Any other layout
        // still gives a usable message, just without the line.
        for (const std::string& pattern : {"\"name\": " + shown, "\"name\":" + shown}) {
            at = text_.find(pattern);
            if (at != std::string::npos) break;
        }
    }
    std::string s = file_;
    if (at != std::string::npos) s += ":" + std::to_string(LineOf(text_, at));
    return s + ": " + where;
}

// Adds the document's templates to templates_; having none is no error. text_ must still hold this
// same document, because the line of a bad template is searched there.
bool SceneLoader::MergeTemplates(const Json& doc, const std::string& file, std::string& error) {
    if (!doc.contains("templates")) return true;
    if (!doc["templates"].is_object()) {
        error = file + ": \"templates\" must be an object of name: object";
        return false;
    }
    for (const auto& [name, node] : doc["templates"].items()) {
        if (!node.is_object()) {
            const auto at = text_.find("\"" + name + "\"");
            error = file +
                    (at == std::string::npos ? "" : ":" + std::to_string(LineOf(text_, at))) +
                    ": template '" + name + "' must be an object {\"name\": ...}";
            return false;
        }
        // A later template replaces an earlier one of the same name. LoadFile merges the main file
        // first and then the includes in list order, so an include's template wins over the main
        // file's.
        templates_[name] = node;
    }
    return true;
}

// Resolves "use" for this node alone; its children are expanded when BuildObject reaches them. On
// failure `error` is set and the returned node is not fit to build, so the caller must look at
// `error` first.
Json SceneLoader::Expand(const Json& node, std::string& error, int depth) const {
    if (!node.is_object() || !node.contains("use")) return node;
    // Depth grows by one for each template that uses another. A template that uses itself is
    // expanded at depths 0 to 8 and stopped at 9, so a chain of up to nine uses passes.
    if (depth > 8) {
        error = "templates use each other in a loop";
        return node;
    }
    const std::string name = node["use"].is_string() ? node["use"].get<std::string>() : "";
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        error = "no template named '" + name + "'";
        return node;
    }
    // The template is expanded first, so the node's own keys are laid over the finished result and
    // the outermost user has the last word.
    Json merged = Expand(it->second, error, depth + 1);
    for (const auto& [key, value] : node.items()) {
        if (key == "use") continue;
        // Children add up where other keys replace: template children [A] and node children [B]
        // give [A, B]. A node with its own "components" therefore loses the template's whole list
        // and must repeat what it wants to keep.
        if (key == "children" && merged.contains("children") && value.is_array() &&
            merged["children"].is_array()) {
            for (const auto& c : value) merged["children"].push_back(c);
        } else {
            merged[key] = value;
        }
    }
    return merged;
}

// Builds one node and everything below it. On false, build.error is set but objects already
// created stay in the World; the caller that owns the Build must call Rollback.
bool SceneLoader::BuildObject(const Json& rawNode, ObjRef parent, const std::string& where,
                              Build& build) {
    // Every field is checked before it is read; this is the net under a check forgotten.
    try {
        return BuildChecked(rawNode, parent, where, build);
    } catch (const nlohmann::json::exception& e) {
        const std::string name =
            rawNode.is_object() && rawNode.contains("name") && rawNode["name"].is_string()
                ? rawNode["name"].get<std::string>()
                : std::string();
        build.error = Locate(where + (name.empty() ? "" : " '" + name + "'") +
                                 ": a value of the wrong kind (" + e.what() + ")",
                             name);
        return false;
    }
}

// Expands and checks the node, creates its object, applies the fields and then recurses into the
// children. The order of the blocks matters: "input" looks at the label "text" made, and the
// placement copies position and scale, so each must come after what it reads.
bool SceneLoader::BuildChecked(const Json& rawNode, ObjRef parent, const std::string& where,
                               Build& build) {
    if (!rawNode.is_object()) {
        build.error = file_ + ": " + where + ": expected an object {\"name\": ...}";
        return false;
    }
    std::string expandError;
    const Json node = Expand(rawNode, expandError);
    // Checked first because value() with a text default throws when the key holds another kind.
    // The complaint waits until `fail` and the object count are in place.
    const bool nameIsText = !node.contains("name") || node["name"].is_string();
    const std::string name = nameIsText ? node.value("name", std::string()) : std::string();
    // Gives every error the same shape, where 'name': what, with a line looked up by name. It
    // always returns false, so a check can fail in one statement.
    auto fail = [&](const std::string& what) {
        build.error = Locate(where + (name.empty() ? "" : " '" + name + "'") + ": " + what, name);
        return false;
    };
    if (!expandError.empty()) return fail(expandError);
    // Counted after expansion and over the whole Build, so a small file whose templates multiply
    // is stopped as well. Exactly kMaxObjects objects still pass.
    if (++build.objects > kMaxObjects)
        return fail("the screen expands to more than " + std::to_string(kMaxObjects) + " objects");
    if (!nameIsText) {
        // Passes the raw value in place of a name, so that the line can still be found.
        build.error = Locate(where + ": \"name\" must be a text", "", node["name"].dump());
        return false;
    }
    // Runs before the object is created and on the expanded node, so an unknown key in a template
    // is reported at the object that uses it.
    for (const auto& [key, value] : node.items())
        if (!kObjectKeys.count(key))
            return fail("unknown key '" + key + "' (expected one of " + Join(kObjectKeys) + ")");

    World& world = app_.GetWorld();
    ObjRef ref = world.Create(name, parent);
    // Only objects without a parent are listed. Rollback and the path lookup both start from this
    // list, so a parentless object left out of it would survive a failed load.
    if (!parent) build.roots.push_back(ref);
    GameObject& o = *ref;
    if (node.contains("tag")) {
        if (!node["tag"].is_string()) return fail("\"tag\" must be a text");
        o.SetTag(node["tag"].get<std::string>());
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) return fail("\"active\" must be true or false");
        o.SetActive(node["active"].get<bool>());
    }
    if (node.contains("keep")) {
        if (!node["keep"].is_boolean()) return fail("\"keep\" must be true or false");
        o.keepAcrossScreens = node["keep"].get<bool>();
    }
    if (node.contains("pos") && !ParseVec3(node["pos"], o.localPosition))
        return fail("\"pos\" must be [x, y] or [x, y, z]");
    if (node.contains("rot")) {
        const Json& r = node["rot"];
        // A single number turns the object about z: 90 becomes {0, 0, 90}.
        if (r.is_number() && FitsFloat(r))
            o.localRotation = {0, 0, r.get<float>()};
        else if (!ParseVec3(r, o.localRotation))
            return fail("\"rot\" must be an angle or [x, y, z]");
    }
    if (node.contains("scale") && !ParseVec3(node["scale"], o.localScale, 1))
        return fail("\"scale\" must be a number, [x, y] or [x, y, z]");
    if (node.contains("picture")) {
        const Json& p = node["picture"];
        Picture picture;
        if (p.is_string()) {
            picture.path = p.get<std::string>();
        } else if (p.is_object() && p.contains("path") && p["path"].is_string()) {
            picture.path = p["path"].get<std::string>();
            if (p.contains("color") && !ParseColor(p["color"], picture.color))
                return fail("picture \"color\" must be [r, g, b, a] in 0..255");
        } else {
            return fail("\"picture\" must be a resource path or {\"path\": ..., \"color\": ...}");
        }
        o.picture = picture;
    }
    if (node.contains("text")) {
        const Json& t = node["text"];
        TextLabel label;
        if (t.is_string()) {
            label.text = t.get<std::string>();
        } else if (t.is_object()) {
            // The kind check is part of each condition, so a known key with a wrong value drops to
            // the final else, like an unknown key. The color and align branches are empty because
            // their conditions already stored the value.
            for (const auto& [key, value] : t.items()) {
                if (key == "text" && value.is_string())
                    label.text = value.get<std::string>();
                else if (key == "font" && value.is_string())
                    label.font = value.get<std::string>();
                else if (key == "size" && value.is_number() && FitsFloat(value))
                    label.size = value.get<float>();
                else if (key == "width" && value.is_number() && FitsFloat(value))
                    label.wrapWidth = value.get<float>();
                else if (key == "fit" && value.is_number())
                    label.fitWidth = value.get<float>();
                else if (key == "minSize" && value.is_number())
                    label.minSize = value.get<float>();
                else if (key == "color" && ParseColor(value, label.color)) {
                } else if (key == "align" && value.is_string() &&
                           ReadAlign(value.get<std::string>(), label.align)) {
                } else
                    return fail("text key '" + key +
                                "' is unknown or has a wrong value (text, font, size, width, fit, "
                                "minSize, color [r,g,b,a], align left|center|right)");
            }
        } else {
            return fail("\"text\" must be a text or {\"text\": ..., \"font\": ..., \"size\": ...}");
        }
        o.text = label;
    }
    if (node.contains("color")) {
        Color c;
        if (!ParseColor(node["color"], c)) return fail("\"color\" must be [r, g, b, a] in 0..255");
        o.SetColor(c);
    }
    if (node.contains("size")) {
        // Read as a three-part vector for the parser's sake; the third part is dropped, so [100,
        // 40] gives a hit area 100 wide and 40 high.
        Vec3 s;
        if (!ParseVec3(node["size"], s)) return fail("\"size\" must be [width, height]");
        o.hitSize = Vec2{s.x, s.y};
    }
    if (node.contains("taps")) {
        if (!node["taps"].is_boolean()) return fail("\"taps\" must be true or false");
        o.takesTaps = node["taps"].get<bool>();
    }
    if (node.contains("role")) {
        const Json& r = node["role"];
        // A role that is no text becomes an empty string, matches none of the words and ends in
        // the same error as a misspelt one.
        const std::string role = r.is_string() ? r.get<std::string>() : std::string();
        if (role == "main")
            o.focusRole = FocusRole::Main;
        else if (role == "back")
            o.focusRole = FocusRole::Back;
        else if (role == "skip")
            o.focusRole = FocusRole::Skip;
        else
            return fail("\"role\" must be \"main\", \"back\" or \"skip\"");
    }
    if (node.contains("button")) {
        const Json& b = node["button"];
        ButtonBinding binding;
        if (b.is_string()) {
            binding.call = b.get<std::string>();
        } else if (b.is_object() && b.contains("call") && b["call"].is_string()) {
            binding.call = b["call"].get<std::string>();
            // A text argument is stored without its quotes, anything else as its JSON text: 5
            // becomes "5" and true becomes "true".
            if (b.contains("arg"))
                binding.argument =
                    b["arg"].is_string() ? b["arg"].get<std::string>() : b["arg"].dump();
            if (b.contains("target")) {
                if (!b["target"].is_string())
                    return fail("button \"target\" must be an object path such as \"Popup/OK\"");
                binding.targetPath = b["target"].get<std::string>();
            }
        } else {
            return fail(
                "\"button\" must be \"Class.Method\" or {\"call\": \"Class.Method\", \"arg\": "
                "...}");
        }
        // Splits at the first dot: "Shop.Buy" gives class Shop and operation Buy, while "A.B.C"
        // gives A and B.C. The pair is checked against the registry here, so a wrong name fails
        // the load. The target path is only stored, not looked up.
        const auto dot = binding.call.find('.');
        if (dot == std::string::npos)
            return fail("button call '" + binding.call + "' must be Class.Method");
        const std::string cls = binding.call.substr(0, dot), op = binding.call.substr(dot + 1);
        if (!app_.Registry().HasOperation(cls, op))
            return fail("button call '" + binding.call + "': no such operation is registered");
        o.button = binding;
    }
    if (node.contains("input")) {
        const Json& in = node["input"];
        TextInput input;
        if (!in.is_object())
            return fail("\"input\" must be {\"placeholder\": ..., \"limit\": ...}");
        for (const auto& [key, value] : in.items()) {
            if (key == "placeholder" && value.is_string())
                input.placeholderPath = value.get<std::string>();
            else if (key == "limit" && value.is_number_unsigned() &&
                     value.get<std::uint64_t>() <= 100000)
                input.characterLimit = static_cast<int>(value.get<std::uint64_t>());
            else
                return fail("input key '" + key +
                            "' is unknown or has a wrong value (placeholder: an object path, "
                            "limit: a whole number 0..100000)");
        }
        o.input = input;
        // An input object always ends up with a label, an empty one if the node gave no "text".
        // This has to follow the "text" block, whose label it must not replace.
        if (!o.text) o.text = TextLabel{};
    }
    if (node.contains("fill") || node.contains("wide")) {
        auto placement = std::make_unique<Placement>();
        if (node.contains("fill")) {
            const Json& f = node["fill"];
            const std::string mode = f.is_string() ? f.get<std::string>() : std::string();
            if (mode == "cover")
                placement->fill = FillMode::Cover;
            else if (mode == "stretch")
                placement->fill = FillMode::Stretch;
            else if (mode == "width")
                placement->fill = FillMode::Width;
            else
                return fail("\"fill\" must be \"cover\", \"stretch\" or \"width\"");
        }
        if (node.contains("wide")) {
            const Json& w = node["wide"];
            if (!w.is_object()) return fail("\"wide\" must be {\"anchor\": ..., \"pos\": [x, y]}");
            placement->hasWide = true;
            // Starts from the object's ordinary position, so a "wide" that gives only an anchor or
            // a scale keeps "pos".
            placement->widePosition = o.localPosition;
            for (const auto& [key, value] : w.items()) {
                if (key == "anchor" && value.is_string()) {
                    const std::optional<Anchor> a = ReadAnchor(value.get<std::string>());
                    if (!a)
                        return fail("\"wide\" anchor '" + value.get<std::string>() +
                                    "' is unknown (center, left, right, top, bottom, topLeft, "
                                    "topRight, bottomLeft, bottomRight)");
                    placement->anchor = *a;
                } else if (key == "pos" &&
                           ParseVec3(value, placement->widePosition, o.localPosition.z)) {
                } else if (key == "scale") {
                    Vec3 scale;
                    if (!ParseVec3(value, scale, 1))
                        return fail("\"wide\" scale must be a number, [x, y] or [x, y, z]");
                    placement->wideScale = scale;
                } else {
                    return fail("\"wide\" key '" + key +
                                "' is unknown or has a wrong value (anchor, pos [x, y], scale)");
                }
            }
        }
        // Copies the position and scale as read above, or the object's defaults if the node gave
        // none. Moving this block ahead of "pos" or "scale" would record the wrong values.
        placement->portraitPosition = o.localPosition;
        placement->portraitScale = o.localScale;
        o.placement = std::move(placement);
        app_.NotePlacement(ref);
    }
    if (node.contains("components")) {
        const Json& list = node["components"];
        if (!list.is_array()) return fail("\"components\" must be a list of {\"class\": ...}");
        // Components are created and attached now, but their fields are only queued with the
        // object and a description for errors. A field may name an object that comes later in the
        // file and does not exist yet.
        for (const auto& c : list) {
            if (!c.is_object() || !c.contains("class") || !c["class"].is_string())
                return fail("each component needs \"class\": \"ClassName\"");
            const std::string cls = c["class"].get<std::string>();
            auto component = app_.Registry().Create(cls);
            if (!component) return fail("no component class named '" + cls + "'");
            Component& added = o.AddComponent(std::move(component));
            build.components.push_back(&added);
            build.fields.push_back({&added, c, ref, where + " '" + name + "'"});
        }
    }
    if (node.contains("children")) {
        const Json& children = node["children"];
        if (!children.is_array()) return fail("\"children\" must be a list of objects");
        // Templates can nest objects without the file doing so, even in a loop.
        if (!children.empty() && build.depth >= kMaxDepth)
            return fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
        // The object itself sits at the old depth and its children one deeper, so an object at
        // depth kMaxDepth may have no children. Every normal way out of the loop takes the step
        // back.
        ++build.depth;
        int i = 0;
        // The description grows with each level: the third child of Popup in the first top-level
        // object is objects[0]/Popup[2], and an object without a name shows as a question mark.
        for (const auto& child : children) {
            if (!BuildObject(
                    child, ref,
                    where + "/" + (name.empty() ? "?" : name) + "[" + std::to_string(i++) + "]",
                    build)) {
                --build.depth;
                return false;
            }
        }
        --build.depth;
    }
    return true;
}

// The second pass, run once the whole Build exists. It sets the queued fields in the order the
// components were made and stops at the first error; the caller then rolls back, so fields already
// set need no undoing.
bool SceneLoader::ResolveFields(Build& build) {
    World& world = app_.GetWorld();
    for (const PendingFields& pending : build.fields) {
        const ObjRef self = pending.object;
        PathResolver resolve = [&](const std::string& path) -> ObjRef {
            // Own descendants first, then the new objects' roots, then anything on the screen.
            if (GameObject* o = self.get())
                if (ObjRef r = o->FindPath(path)) return r;
            const auto slash = path.find('/');
            const std::string first = path.substr(0, slash);
            // A root whose name is the first part settles the lookup: if the rest of the path is
            // not below it, the result is empty and the wider searches are not tried. Roots are
            // taken in build order, so the first of two equal names decides.
            for (ObjRef root : build.roots) {
                if (!root) continue;
                if (root->Name() == first)
                    return slash == std::string::npos ? root
                                                      : root->FindPath(path.substr(slash + 1));
                if (ObjRef r = root->FindPath(path)) return r;
            }
            // Reached only when no root bore the first name or had the path directly below it.
            // FindDeep then lets a path start at any depth among the new objects, before the rest
            // of the World is asked.
            for (ObjRef root : build.roots)
                if (root)
                    if (ObjRef r = FindDeep(*root, path)) return r;
            return world.FindPath(path);
        };
        for (const auto& [key, value] : pending.node.items()) {
            // Already used to create the component; passing it on would treat it as a field.
            if (key == "class") continue;
            std::string error;
            try {
                error = app_.Registry().SetField(*pending.component, key, value, resolve);
            } catch (const nlohmann::json::exception& e) {
                error = "field '" + key + "': a value of the wrong kind (" + e.what() + ")";
            }
            if (!error.empty()) {
                build.error = Locate(pending.where + ": " + error, self ? self->Name() : "");
                return false;
            }
        }
    }
    return true;
}

// Destroying the roots and collecting at once clears the failed build before the caller returns.
// The Build's references and component pointers are of no use afterwards, so callers take only
// build.error from it.
void SceneLoader::Rollback(Build& build) {
    for (ObjRef root : build.roots) app_.GetWorld().Destroy(root);
    app_.GetWorld().CollectDestroyed(1e300);
}

// Replaces the current templates with those of the new screen and builds its objects. Each failing
// return puts the old templates back, so Instantiate still finds the previous screen's after a
// failed load. A new early return must do the same.
SceneLoader::Result SceneLoader::LoadFile(const std::string& path) {
    Result result;
    Json doc;
    std::string error;
    const auto savedTemplates = templates_;
    templates_.clear();
    if (!ReadDocument(path, doc, error) || !MergeTemplates(doc, path, error)) {
        templates_ = savedTemplates;
        result.error = error;
        return result;
    }
    std::vector<Json> documents;  // included files, kept while their fields are read
    documents.reserve(8);
    if (doc.contains("include")) {
        // Keeps the slash: "screens/Main.json" gives "screens/". With no slash, npos + 1 wraps to
        // 0 and the directory is empty, so includes are looked up from the working directory.
        // Names are relative to the main file.
        const std::string dir = path.substr(0, path.find_last_of('/') + 1);
        const Json& list = doc["include"];
        // Each entry: "X.json", or {"file": "X.json", "optional": true}.
        auto entryOk = [](const Json& e) {
            if (e.is_string()) return !e.get<std::string>().empty();
            if (!e.is_object() || !e.contains("file") || !e["file"].is_string() ||
                e["file"].get<std::string>().empty())
                return false;
            for (const auto& [key, value] : e.items())
                if (key != "file" && !(key == "optional" && value.is_boolean())) return false;
            return true;
        };
        bool listOk = list.is_array();
        // The whole list is checked before any file is opened, so the loop below can read each
        // entry without checking its kind again.
        for (std::size_t i = 0; listOk && i < list.size(); ++i) listOk = entryOk(list[i]);
        if (!listOk) {
            templates_ = savedTemplates;
            const auto at = text_.find("\"include\"");
            result.error =
                path + (at == std::string::npos ? "" : ":" + std::to_string(LineOf(text_, at))) +
                ": \"include\" must be a list of screen file names (or {\"file\": name, "
                "\"optional\": true})";
            return result;
        }
        for (const auto& inc : list) {
            Json extra;
            // ReadDocument is about to overwrite both members. The copies name the including line
            // if the file fails and are put back once it has been read.
            const std::string mainText = text_, mainFile = file_;
            // {"file": "X.json", "optional": true}: a piece the screen can do without.
            const bool optional = inc.is_object() && inc.value("optional", false);
            const std::string incName =
                inc.is_object() ? inc.value("file", std::string()) : inc.get<std::string>();
            const std::string incPath = dir + incName;
            // Only a file that cannot be found is passed over. An optional file that exists but
            // does not parse, or has a bad template, still fails the load.
            if (optional && ::access(incPath.c_str(), F_OK) != 0) continue;
            if (!ReadDocument(incPath, extra, error) || !MergeTemplates(extra, incPath, error)) {
                templates_ = savedTemplates;
                const auto at = mainText.find("\"include\"");
                result.error =
                    error + " (included from " + mainFile +
                    (at == std::string::npos ? "" : ":" + std::to_string(LineOf(mainText, at))) +
                    ")";
                return result;
            }
            text_ = mainText;
            file_ = mainFile;
            // Only the document is kept. An "include" inside an included file passes the key check
            // but is not followed, so includes go one level deep.
            documents.push_back(std::move(extra));
        }
    }
    Build build;
    std::vector<Json> expanded;
    auto buildList = [&](const Json& d, const std::string& file) {
        // A document without "objects" is fine, which allows a file that holds nothing but
        // templates.
        if (!d.contains("objects")) return true;
        if (!d["objects"].is_array()) {
            build.error = file + ": \"objects\" must be a list";
            return false;
        }
        int i = 0;
        for (const auto& node : d["objects"])
            if (!BuildObject(node, {}, "objects[" + std::to_string(i++) + "]", build)) return false;
        return true;
    };
    // Building starts only after all templates are merged, so the main file can use those of its
    // includes. One Build serves all documents, which lets fields name objects across files and
    // lets a failure in the last one undo them all.
    bool ok = buildList(doc, path);
    for (std::size_t i = 0; ok && i < documents.size(); ++i) ok = buildList(documents[i], path);
    ok = ok && ResolveFields(build);
    if (!ok) {
        Rollback(build);
        templates_ = savedTemplates;
        result.error = build.error;
        return result;
    }
    result.ok = true;
    result.roots = std::move(build.roots);
    result.components = std::move(build.components);
    return result;
}

// Builds one more copy of a template from the last successful load. Each call has a Build of its
// own, so the object limit and depth start again from zero.
SceneLoader::Result SceneLoader::Instantiate(const std::string& templateName, ObjRef parent) {
    Result result;
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        result.error = "no template named '" + templateName + "' on this screen";
        return result;
    }
    Build build;
    const Json node = it->second;
    // Built without a parent even when one was given, so that the new object is listed in
    // build.roots, where the path lookup and Rollback find it.
    bool ok = BuildObject(node, {}, "template '" + templateName + "'", build);
    ok = ok && ResolveFields(build);
    if (!ok) {
        Rollback(build);
        result.error = build.error;
        return result;
    }
    // Attached only after the fields are resolved, so a failure never touches `parent`. It also
    // means that paths in the fields are looked up while the new object is still a root.
    for (ObjRef root : build.roots)
        if (parent) root->SetParent(parent, false);
    result.ok = true;
    result.roots = std::move(build.roots);
    result.components = std::move(build.components);
    return result;
}

}  // namespace pisti
