#pragma once
// Opening a web address in the player's browser. The application picks the implementation;
// components find it among the scene's services.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// False when the address is refused or the browser could not be started.
    virtual bool open(const std::string& url) = 0;
};

/// Only absolute http, https and market addresses without spaces or control characters:
/// anything else could be read by the launcher as an option or a local file.
bool isOpenableUrl(std::string_view url);

/// Runs xdg-open with the address as its only argument; no shell is involved.
class XdgUrlOpener final : public UrlOpener {
public:
    ~XdgUrlOpener() override;
    bool open(const std::string& url) override;

private:
    void reapFinished();
    std::vector<pid_t> children_;
};

/// Keeps the addresses instead of opening them (tests, headless runs).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;
};

}  // namespace tv
