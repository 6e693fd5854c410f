/*
 * Takes an address from the settings, lets through only those of an accepted form and starts a
 * separate program with it. Faults travel back as text, empty meaning success, and the player's
 * variant also puts a notice on screen. Each started process must be waited for once: normally a
 * detached thread does it, otherwise its pid is kept and polled at the next open and at
 * destruction.
 */
#include "platform/device/url_opener.h"

#include "platform/device/game_language.h"
#include "platform/device/player_notice.h"
#include "platform/device/settings.h"
#include "platform/scene/scene.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace tv {

std::string openSettingUrl(const Settings* settings, UrlOpener* opener, std::string_view setting) {
    const std::string url = settings ? settings->getString(std::string(setting)) : std::string();
    if (url.empty() || !opener) return "no address or no way to open it";
    return opener->open(url) ? std::string() : "could not open " + url;
}

std::string openSettingUrlForPlayer(const SceneServices& services, std::string_view setting) {
    std::string fault = openSettingUrl(services.get<Settings>(), services.get<UrlOpener>(), setting);
    if (fault.empty()) return fault;
    if (auto* notice = services.get<PlayerNotice>()) {
        const auto* lang = services.get<GameLanguage>();
        notice->show(lang && lang->russian() ? "Не удалось открыть страницу" : "Could not open the page");
    }
    return fault;
}

bool isOpenableUrl(std::string_view url) {
    static constexpr std::string_view schemes[] = {"https://", "http://", "market://"};
    const bool known = std::any_of(std::begin(schemes), std::end(schemes),
                                   [&](std::string_view s) { return url.starts_with(s) && url.size() > s.size(); });
    if (!known) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

XdgUrlOpener::~XdgUrlOpener() { reapFinished(); }

bool XdgUrlOpener::open(const std::string& url) {
    reapFinished();
    if (!isOpenableUrl(url)) return false;
    // argv needs writable char pointers, so both strings are copied; the copies only have to last
    // until the spawn call returns.
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number, not -1. Zero means the launcher was started, not that
    // the page was shown.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    collectWhenDone(pid);
    return true;
}

// The launcher hands the address to the browser and exits, or waits for the browser when none
// was running; a thread of its own waits for it, so no zombie is left between opens and the
// frame never waits.
void XdgUrlOpener::collectWhenDone(pid_t pid) {
    try {
        // The thread captures the pid alone and not `this`, so it may outlive the opener. A wait
        // broken off by a signal is repeated.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        unwatched_.push_back(pid);
    }
}

void XdgUrlOpener::reapFinished() {
    std::erase_if(unwatched_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and the pid is kept. The pid itself (collected) or
        // -1 (nothing to wait for) drops the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool RecordingUrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace tv
