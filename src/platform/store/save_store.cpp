// Temporary in-memory store until the SQLite store lands.
#include "platform/store/save_store.h"

#include <cstdlib>
#include <map>

namespace tv {
namespace {
class MemoryStore final : public SaveStore {
public:
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    int32_t GetInt(std::string_view key) const override { return get<int32_t>(key); }
    float GetFloat(std::string_view key) const override { return get<float>(key); }
    std::string GetString(std::string_view key) const override { return get<std::string>(key); }
    void SetInt(std::string_view key, int32_t v) override { values_[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
    void SetString(std::string_view key, std::string_view v) override { values_[std::string(key)] = std::string(v); }
    void DeleteAll() override { values_.clear(); }
    std::vector<StoreEntry> entries() const override {
        std::vector<StoreEntry> out;
        for (const auto& [k, v] : values_) out.push_back({k, v});
        return out;
    }
    void flush() override {}
    void close() override {}
    bool writeFailing() const override { return false; }

private:
    template <class T>
    T get(std::string_view key) const {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return T{};
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : T{};
    }
    std::map<std::string, StoreValue> values_;
};
}  // namespace

std::unique_ptr<SaveStore> SaveStore::open(const SaveStoreDef&) { return std::make_unique<MemoryStore>(); }

std::filesystem::path defaultSavePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base = xdg && *xdg ? xdg : std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : ".") / ".local/share";
    return base / "torvik" / "save.db";
}
}  // namespace tv
