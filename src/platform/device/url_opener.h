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

class Settings;

/// Opens the address a setting names ("/services/privacyPolicyUrl"); empty when it went to the
/// browser, else what stopped it, for the caller's log line.
std::string openSettingUrl(const Settings* settings, UrlOpener* opener, std::string_view setting);

struct SceneServices;

/// openSettingUrl for a button the player pressed: where it fails the player is told on screen,
/// in the game's language, that the page could not be opened. Returns the same fault.
std::string openSettingUrlForPlayer(const SceneServices& services, std::string_view setting);

/// Only absolute http, https and market addresses without spaces or control characters:
/// anything else could be read by the launcher as an option or a local file.
bool isOpenableUrl(std::string_view url);

/// Runs xdg-open (or `program`, for tests) with the address as its only argument; no shell is
/// involved. Each launcher is collected as soon as it ends, without the frame waiting for it.
class XdgUrlOpener final : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~XdgUrlOpener() override;
    bool open(const std::string& url) override;

private:
    void collectWhenDone(pid_t pid);
    void reapFinished();
    std::string program_;
    std::vector<pid_t> unwatched_;  // launchers no thread could be started for
};

/// Keeps the addresses instead of opening them (tests, headless runs).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;
};

}  // namespace tv
