#pragma once
// Writing a generated scene fragment: checked against the schema first (its objects and
// templates), then written whole (UTF-8 as it is, a final newline) so a rerun gives the same bytes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "gen/schema.h"

namespace gen {

/// `indent` as nlohmann's dump takes it: 1 for files people read, -1 for bulk data on one line.
template <class Json>
bool writeScene(const std::filesystem::path& file, const Json& scene, const Schema& schema, int indent = 1) {
    for (const char* part : {"objects", "templates"}) {
        if (!scene.contains(part)) continue;
        if (const std::string e = schema.check(scene[part]); !e.empty()) {
            std::cerr << file.filename().string() << ": " << e << "\n";
            return false;
        }
    }
    std::ofstream out(file, std::ios::binary);
    out << scene.dump(indent) << "\n";
    out.close();
    if (!out) std::cerr << "cannot write " << file.string() << "\n";
    return static_cast<bool>(out);
}

/// Reads a scene fragment another generator or a person wrote; false (the fault printed) when it
/// cannot be read or is not a JSON object.
template <class Json>
bool readScene(const std::filesystem::path& file, Json& scene) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file.string() << "\n";
        return false;
    }
    scene = Json::parse(in, nullptr, false);
    if (!scene.is_object()) {
        std::cerr << file.string() << " is not a scene file (not a JSON object)\n";
        return false;
    }
    return true;
}

/// Command line of a generator: SCHEMA.json OUT_DIR, the schema from `torvik --schema` and the
/// folder the fragments go to; false (usage printed) otherwise.
inline bool readArgs(int argc, char** argv, const char* name, Schema& schema, std::filesystem::path& outDir) {
    if (argc != 3) {
        std::cerr << "usage: " << name << " SCHEMA.json OUT_DIR   (SCHEMA.json from torvik --schema; tools/regen runs it)\n";
        return false;
    }
    std::string error;
    if (!schema.load(argv[1], error)) {
        std::cerr << name << ": " << error << "\n";
        return false;
    }
    outDir = argv[2];
    std::error_code ec;
    if (!std::filesystem::is_directory(outDir, ec)) {
        std::cerr << name << ": no folder " << outDir.string() << "\n";
        return false;
    }
    return true;
}

}  // namespace gen
