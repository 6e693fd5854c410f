/*
 * Reads a whole regular file into memory under a size limit, reporting failure as a message. The
 * file is opened once, and both the checks and the reads use that descriptor. The caller's text is
 * replaced only after the last read succeeds, so a failure leaves it as it was.
 */
#include "platform/base/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

std::string sizeText(size_t bytes) {
    // Only whole multiples are shortened: 16777216 gives "16 MiB", 1500000 gives "1500000 bytes".
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on every return path of readTextFile.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error, size_t maxBytes) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once; what was opened
    // is checked on the descriptor itself, so it cannot be swapped in between.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return fail(error, "no such file");
        return fail(error, std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(error, std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail(error, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail(error, "is not a regular file (a pipe, a device or a socket?)");
    // Refused before any memory is set aside for the content.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(error, "is larger than " + sizeText(maxBytes) + "; is it the right file?");

    std::string content;
    content.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The file may grow while it is read; one byte past the limit is enough to tell.
    for (;;) {
        // A full buffer must grow before the next read, since a read of zero bytes would look like
        // the end of the file. An empty file takes this path at once.
        if (got == content.size()) {
            if (content.size() > maxBytes) return fail(error, "is larger than " + sizeText(maxBytes) + "; is it the right file?");
            content.resize(std::min(maxBytes + 1, content.size() + 4096));
        }
        const ssize_t n = ::read(fd.get(), content.data() + got, content.size() - got);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(error, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Cuts off the unused tail left by the last growth.
    content.resize(got);
    text = std::move(content);
    return true;
}

}  // namespace tv
