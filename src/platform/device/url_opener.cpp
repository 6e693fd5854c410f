#include "platform/device/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace tv {

bool isOpenableUrl(std::string_view url) {
    static constexpr std::string_view schemes[] = {"https://", "http://", "market://"};
    const bool known = std::any_of(std::begin(schemes), std::end(schemes),
                                   [&](std::string_view s) { return url.starts_with(s) && url.size() > s.size(); });
    if (!known) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

XdgUrlOpener::~XdgUrlOpener() { reapFinished(); }

bool XdgUrlOpener::open(const std::string& url) {
    reapFinished();
    if (!isOpenableUrl(url)) return false;
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

// xdg-open hands the address to the browser and exits; collect it so no zombie stays behind.
void XdgUrlOpener::reapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool RecordingUrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace tv
