// The Debian package as a player gets it: cpack makes it from this build, its control data and
// file list are read back, and the game starts from a copy unpacked into a scratch root.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/torvik_run.h"
#include "platform/ui/font_library.h"
#include "render/xvfb_display.h"

namespace fs = std::filesystem;

namespace {

std::string tool(const char* name) {
    const std::string found = tvtest::XvfbDisplay::findOnPath(name);
    EXPECT_FALSE(found.empty()) << name << " is not on PATH";
    return found;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    return s;
}

/// The package names a Depends field lists, alternatives included, without their versions.
std::set<std::string> dependNames(const std::string& depends) {
    std::set<std::string> names;
    std::string entry;
    std::istringstream in(depends);
    while (std::getline(in, entry, ',')) {
        std::istringstream alternatives(entry);
        for (std::string alt; std::getline(alternatives, alt, '|');) {
            alt = trimmed(alt);
            names.insert(alt.substr(0, alt.find_first_of(" (")));
        }
    }
    return names;
}

/// The same file under both spellings of a merged /usr: dpkg records each under the one its
/// package ships, which need not be the one the loader printed.
std::vector<std::string> spellings(const fs::path& file) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::path& p : {file, fs::canonical(file, ec)}) {
        if (p.empty()) continue;
        const std::string s = p.string();
        out.push_back(s);
        out.push_back(s.rfind("/usr/", 0) == 0 ? s.substr(4) : "/usr" + s);
    }
    return out;
}

struct Package : tvtest::TorvikRun {
    std::string dpkgDeb = tool("dpkg-deb");
    std::string dpkg = tool("dpkg");

    tvtest::ProcessResult sh(const std::string& program, const std::vector<std::string>& args) {
        return tvtest::runProcess(program, args, {}, dir.path());
    }
    std::string output(const std::string& program, const std::vector<std::string>& args) {
        const tvtest::ProcessResult r = sh(program, args);
        EXPECT_EQ(r.exitCode, 0) << program << ": " << r.err;
        return r.out;
    }
    std::string field(const fs::path& deb, const char* name) { return trimmed(output(dpkgDeb, {"-f", deb.string(), name})); }
    /// The package that owns a file on this system, or "" when none does.
    std::string owner(const fs::path& file) {
        for (const std::string& spelling : spellings(file)) {
            const tvtest::ProcessResult r = sh(dpkg, {"-S", spelling});
            for (const std::string& line : lines(r.out)) {
                if (line.rfind("diversion ", 0) == 0) continue;
                const std::string pkg = line.substr(0, line.find(": "));
                return pkg.substr(0, pkg.find(':'));
            }
        }
        return "";
    }
};

TEST_F(Package, DebInstallsTheGameWithItsDependenciesAndStartsTheCityFromItsOwnFiles) {
    // Built as a player would, from the build folder's own configuration, into a folder of ours.
    // cpack first brings the build up to date (its preinstall step): after a full build, as the
    // suite runs, that finds nothing to do.
    const tvtest::ProcessResult made = sh(TORVIK_CPACK, {"-G", "DEB", "--config", std::string(TORVIK_BUILD_DIR) + "/CPackConfig.cmake",
                                                         "-B", path("out")});
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ((made.out + made.err).find("Warning"), std::string::npos) << made.out << made.err;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(dir / "out"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made.out;
    const std::string arch = trimmed(output(dpkg, {"--print-architecture"}));
    EXPECT_EQ(deb.filename().string(), std::string("torvik_") + TORVIK_VERSION + "_" + arch + ".deb");

    EXPECT_EQ(field(deb, "Package"), "torvik");
    EXPECT_EQ(field(deb, "Version"), TORVIK_VERSION);
    EXPECT_EQ(field(deb, "Architecture"), arch);
    EXPECT_EQ(field(deb, "Section"), "games");
    EXPECT_NE(field(deb, "Maintainer").find('@'), std::string::npos);
    EXPECT_NE(output(dpkgDeb, {"-f", deb.string(), "Description"}).find("Симулятор Торвика"), std::string::npos);

    // The file list: the game and nothing of the build besides.
    std::set<std::string> files;
    for (const std::string& line : lines(output(dpkgDeb, {"-c", deb.string()}))) {
        if (line[0] == 'd') continue;
        std::string name = line.substr(line.find("./") + 1);
        name = name.substr(0, name.find(" -> "));
        EXPECT_TRUE(name == "/usr/games/torvik" || name == "/usr/share/applications/torvik.desktop" ||
                    name == "/usr/share/icons/hicolor/scalable/apps/torvik.svg" || name.rfind("/usr/share/torvik/assets/", 0) == 0)
            << "not the game's: " << line;
        if (name == "/usr/games/torvik") {
            EXPECT_EQ(line.substr(0, 10), "-rwxr-xr-x") << line;
        }
        files.insert(name);
    }
    for (const auto& e : fs::recursive_directory_iterator(TORVIK_ASSETS)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), TORVIK_ASSETS).string();
        EXPECT_TRUE(files.count("/usr/share/torvik/assets/" + rel)) << rel << " is not in the package";
    }
    for (const char* f : {"/usr/games/torvik", "/usr/share/applications/torvik.desktop", "/usr/share/icons/hicolor/scalable/apps/torvik.svg",
                          "/usr/share/torvik/assets/settings.json", "/usr/share/torvik/assets/scenes/city.json"})
        EXPECT_TRUE(files.count(f)) << f;

    const fs::path root = dir / "root";
    output(dpkgDeb, {"-x", deb.string(), root.string()});
    const fs::path game = root / "usr/games/torvik";

    // Every library the installed binary links is in a package that Depends names, and so is the
    // font the interface loads from the system.
    const std::set<std::string> depends = dependNames(field(deb, "Depends"));
    std::map<std::string, fs::path> loaded;
    for (const std::string& line : lines(output(tool("ldd"), {game.string()}))) {
        const size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        const std::string rest = line.substr(arrow + 4);
        loaded[trimmed(line.substr(0, arrow))] = rest.substr(0, rest.find(" ("));
    }
    int needed = 0;
    for (const std::string& line : lines(output(tool("readelf"), {"-d", "-W", game.string()}))) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        const std::string lib = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
        ++needed;
        ASSERT_TRUE(loaded.count(lib)) << lib << " is not found by the loader";
        const std::string pkg = owner(loaded[lib]);
        EXPECT_FALSE(pkg.empty()) << lib << " (" << loaded[lib] << ") belongs to no package";
        EXPECT_TRUE(depends.count(pkg)) << lib << " comes from " << pkg << ", which Depends does not name";
    }
    EXPECT_GE(needed, 10);
    bool font = false;
    for (const char* const* f = tv::FontLibrary::kRegularPaths; *f && !font; ++f) {
        if (!fs::exists(*f)) continue;
        font = true;
        EXPECT_TRUE(depends.count(owner(*f))) << *f << " comes from " << owner(*f) << ", which Depends does not name";
    }
    EXPECT_TRUE(font) << "no interface font on this system";
    // Nothing named that this system's package database does not know.
    for (const std::string& pkg : depends)
        EXPECT_EQ(sh(tool("dpkg-query"), {"-W", pkg}).exitCode, 0) << pkg << " is not a package";

    // The desktop entry starts the binary the package holds.
    const fs::path entry = root / "usr/share/applications/torvik.desktop";
    const std::string text = tvtest::readFile(entry);
    EXPECT_NE(text.find("\nExec=/usr/games/torvik\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=torvik\n"), std::string::npos) << text;
    const std::string validate = tvtest::XvfbDisplay::findOnPath("desktop-file-validate");
    if (!validate.empty()) {
        EXPECT_EQ(sh(validate, {entry.string()}).exitCode, 0) << entry;
    }

    // The unpacked game finds its assets beside itself, with no TORVIK_ASSETS to point at them.
    env["TORVIK_ASSETS"] = std::nullopt;
    const tvtest::ProcessResult r = tvtest::runProcess(
        game.string(), {"--headless", "--scene", "2", "--seconds", "1", "--save", path("save.db"), "--dump", path("end.json")}, env, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const nlohmann::json end = dump("end.json");
    EXPECT_EQ(end["scene"]["name"], "city");
    EXPECT_EQ(end["frame"], 60);
    EXPECT_NE(tvtest::dumpedObject(end, "Player"), nullptr);
    // And those are the ones it read, not the source tree's: without its city it cannot start it.
    fs::remove(root / "usr/share/torvik/assets/scenes/city.json");
    const tvtest::ProcessResult without = tvtest::runProcess(
        game.string(), {"--headless", "--scene", "2", "--seconds", "1", "--save", path("save2.db")}, env, dir.path());
    EXPECT_EQ(without.exitCode, 2);
    EXPECT_NE(without.err.find((root / "usr/share/torvik/assets/scenes/city.json").string()), std::string::npos) << without.err;
}

}  // namespace
