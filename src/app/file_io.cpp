#include "app/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {
std::string systemError() { return std::strerror(errno); }

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error,
                         std::filesystem::perms mode) {
    // mkstemp picks a name nobody else holds, so a planted file or link cannot be written through.
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file next to " + file.string() + ": " + systemError();
        return false;
    }
    // mkstemp makes the file private; a dump is an ordinary readable file. (Reading the umask
    // means setting it, which would race with the store's thread creating its files.)
    ::fchmod(fd, static_cast<mode_t>(mode & std::filesystem::perms::mask));
    const bool written = writeAll(fd, text);
    const std::string writeError = written ? "" : systemError();
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + temp + ": " + (written ? systemError() : writeError);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + file.string() + ": " + systemError();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tv
