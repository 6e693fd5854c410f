/*
 * Reads values out of one JSON document by path and lays other documents over it. Every typed read
 * goes through the same path walk and gives the caller's fallback when the value is missing or of
 * the wrong type. Checking and merging are two separate recursive walks: the check changes nothing
 * in the settings and returns the first mismatch as text, while the merge does not check kinds, so
 * the check has to come before it.
 */
#include "platform/device/settings.h"

#include <charconv>
#include <climits>

namespace tv {

using nlohmann::json;

namespace {

// Pointer tokens escape '/' as "~1" and '~' as "~0".
std::string unescapeToken(std::string_view token) {
    // One pass from left to right, so "~01" becomes "~1" and is not unescaped again into "/". A
    // '~' before anything else stays as it is.
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out += token[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

const json* child(const json& node, const std::string& token) {
    if (node.is_object()) {
        auto it = node.find(token);
        return it == node.end() ? nullptr : &*it;
    }
    if (node.is_array()) {
        size_t index = 0;
        const char* end = token.data() + token.size();
        auto [ptr, ec] = std::from_chars(token.data(), end, index);
        // The whole token must be a number inside the array: "2x", "-1" and an empty token all
        // find nothing.
        if (token.empty() || ec != std::errc() || ptr != end || index >= node.size()) return nullptr;
        return &node[index];
    }
    return nullptr;
}

const char* kindName(const json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    return "null";
}

// Numbers are one kind: a default of 30 seconds must take 12.5. Whether a setting needs a whole
// number is for its reader to say.
bool sameKind(const json& base, const json& patch) {
    if (base.is_number()) return patch.is_number();
    return base.type() == patch.type();
}

std::string joinPath(const std::string& parent, const std::string& key) { return parent + "/" + key; }

// Expects `patch` to hold the kind `base` has and goes down only through keys both objects share.
// Returns the first mismatch, so `newKeys` may be incomplete when the result is not empty.
std::string checkNode(const json& base, const json& patch, const std::string& path,
                      std::vector<std::string>* newKeys) {
    if (!sameKind(base, patch))
        return "'" + path + "' must be " + kindName(base) + ", not " + kindName(patch);
    // The first default element sets the kind for all of the patch's elements, one level deep. An
    // empty default array has nothing to compare with and takes any elements.
    if (base.is_array() && !base.empty()) {
        for (size_t i = 0; i < patch.size(); ++i) {
            if (!sameKind(base[0], patch[i]))
                return "'" + path + "/" + std::to_string(i) + "' must be " + kindName(base[0]) + ", not " +
                       kindName(patch[i]);
        }
    }
    if (!base.is_object()) return "";
    for (const auto& [key, value] : patch.items()) {
        auto it = base.find(key);
        if (it == base.end()) {
            // Only the topmost new key is listed; what lies below it is not looked at.
            if (newKeys) newKeys->push_back(joinPath(path, key));
            continue;
        }
        std::string e = checkNode(*it, value, joinPath(path, key), newKeys);
        if (!e.empty()) return e;
    }
    return "";
}

void mergeNode(json& base, const json& patch) {
    if (!base.is_object() || !patch.is_object()) {
        base = patch;
        return;
    }
    // For a new key, base[key] first creates a null, which is no object, so the patch's value is
    // then copied in whole. A null in the patch replaces the value and does not remove the key.
    for (const auto& [key, value] : patch.items()) mergeNode(base[key], value);
}

}  // namespace

Settings::Settings(json root) : root_(std::move(root)) {}

const json* Settings::find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const json* node = &root_;
    if (path.empty()) return node;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        // On the last token `slash` is npos, and substr cuts the huge length down to the rest of
        // the path. Each token is unescaped after the split, so an escaped '/' never divides a
        // key.
        node = child(*node, unescapeToken(path.substr(start, slash - start)));
        if (!node || slash == std::string_view::npos) return node;
        start = slash + 1;
    }
}

std::string Settings::getString(std::string_view path, std::string fallback) const {
    const json* j = find(path);
    return j && j->is_string() ? j->get<std::string>() : fallback;
}

double Settings::getNumber(std::string_view path, double fallback) const {
    const json* j = find(path);
    return j && j->is_number() ? j->get<double>() : fallback;
}

int Settings::getInt(std::string_view path, int fallback) const {
    const json* j = find(path);
    // A number written with a fraction, even 12.0, is not an integer here and gives the fallback.
    if (!j || !j->is_number_integer()) return fallback;
    // Unsigned values are compared as unsigned, since the largest ones would turn negative as
    // int64_t. 3000000000 is above INT_MAX and gives the fallback instead of wrapping.
    if (j->is_number_unsigned()) {
        const auto v = j->get<uint64_t>();
        return v > static_cast<uint64_t>(INT_MAX) ? fallback : static_cast<int>(v);
    }
    const auto v = j->get<int64_t>();
    return v < INT_MIN || v > INT_MAX ? fallback : static_cast<int>(v);
}

bool Settings::getBool(std::string_view path, bool fallback) const {
    const json* j = find(path);
    return j && j->is_boolean() ? j->get<bool>() : fallback;
}

std::vector<std::string> Settings::getStrings(std::string_view path, std::vector<std::string> fallback) const {
    const json* j = find(path);
    if (!j || !j->is_array()) return fallback;
    std::vector<std::string> out;
    for (const auto& e : *j) {
        // One element of another type discards the whole list, while an empty array is a valid
        // answer and returns an empty list.
        if (!e.is_string()) return fallback;
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::string Settings::checkOverride(const json& patch, std::vector<std::string>* newKeys) const {
    if (!patch.is_object()) return std::string("the file must hold an object, not ") + kindName(patch);
    return checkNode(root_, patch, "", newKeys);
}

void Settings::merge(const json& patch) { mergeNode(root_, patch); }

}  // namespace tv
