// The soak's judge of state dumps (scripts/soak.sh).
//   soakcheck store FINAL REREAD [FIRST]  every store key of FINAL (the dump written after the
//       soak's quit steps) must stand in REREAD (a fresh start's dump of the same save) with the
//       same type and value, and REREAD must hold nothing more; FIRST (the first cycle's dump)
//       shows the store moved during the run, so the comparison is not of an idle save.
//   soakcheck info DUMP  prints the dump's frame count and game time.
// Exit codes: 0 all held, 1 a check failed, 2 a file could not be read.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

bool load(const std::string& path, json& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "soakcheck: cannot open " << path << "\n";
        return false;
    }
    try {
        out = json::parse(in);
    } catch (const json::exception& e) {
        std::cerr << "soakcheck: " << path << ": " << e.what() << "\n";
        return false;
    }
    if (!out.is_object()) {
        std::cerr << "soakcheck: " << path << ": not a state dump\n";
        return false;
    }
    return true;
}

const json& storeOf(const json& dump) {
    static const json empty = json::object();
    const auto it = dump.find("store");
    return it != dump.end() && it->is_object() ? *it : empty;
}

// Keys only the soak's own purchases write: without them the run bought nothing.
const char* const kBoughtKeys[] = {"moneys_save", "goldparts_save", "my_color_save", "random_color_r_save"};

int checkStore(const json& final, const json& reread, const json* first) {
    const json& want = storeOf(final);
    const json& got = storeOf(reread);
    int lost = 0, extra = 0;
    for (const auto& [key, entry] : want.items()) {
        const auto it = got.find(key);
        if (it == got.end()) {
            std::cout << "lost write: " << key << " = " << entry.dump() << " is not in the save\n";
            ++lost;
        } else if (*it != entry) {
            std::cout << "lost write: " << key << " = " << entry.dump() << " reads back as " << it->dump() << "\n";
            ++lost;
        }
    }
    for (const auto& [key, entry] : got.items()) {
        if (!want.contains(key)) {
            std::cout << "unexpected key in the save: " << key << " = " << entry.dump() << "\n";
            ++extra;
        }
    }
    int missing = 0;
    for (const char* key : kBoughtKeys) {
        if (!want.contains(key)) {
            std::cout << "the run never wrote " << key << ": nothing was bought\n";
            ++missing;
        }
    }
    std::vector<std::string> changed;
    if (first) {
        const json& before = storeOf(*first);
        for (const auto& [key, entry] : want.items()) {
            const auto it = before.find(key);
            if (it == before.end() || *it != entry) changed.push_back(key);
        }
    }
    std::cout << "store: " << want.size() << " keys compared, " << lost << " lost, " << extra << " unexpected";
    if (first) {
        std::cout << "; " << changed.size() << " changed since the first cycle:";
        for (const std::string& k : changed) std::cout << " " << k;
    }
    std::cout << "\n";
    // Positions move on their own; the wallet and the random colour move only by buying.
    const auto hasChanged = [&](const std::string& key) {
        return std::find(changed.begin(), changed.end(), key) != changed.end();
    };
    const bool moved = !first || (hasChanged("moneys_save") &&
                                  (hasChanged("random_color_r_save") || hasChanged("random_color_g_save") ||
                                   hasChanged("random_color_b_save")));
    if (!moved) std::cout << "the wallet or the random colour did not change after the first cycle: the run stopped buying\n";
    return lost == 0 && extra == 0 && missing == 0 && moved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "info") {
        json d;
        if (!load(args[1], d)) return 2;
        std::cout << d.value("frame", 0) << " " << d.value("time", 0.0) << "\n";
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "store") {
        json final, reread, first;
        if (!load(args[1], final) || !load(args[2], reread)) return 2;
        if (args.size() == 4 && !load(args[3], first)) return 2;
        return checkStore(final, reread, args.size() == 4 ? &first : nullptr);
    }
    std::cerr << "usage: soakcheck store FINAL REREAD [FIRST] | soakcheck info DUMP\n";
    return 2;
}
