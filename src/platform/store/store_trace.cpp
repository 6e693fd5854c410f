/*
 * Turns store changes into single text lines, appends them to a file and reads such lines back.
 * StoreTrace and traceLine share appendLine, so a live trace and a rebuilt line have the same
 * format; parseTraceLine is its inverse. Escaping keeps spaces and newlines out of keys and texts,
 * which lets the parser split on plain spaces. A StoreTrace owns its descriptor and reuses one
 * line buffer without a lock, so calls on one object must not overlap.
 */
#include "platform/store/store_trace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace tv::store {

namespace {

// Indexed by StoreValue::index(), so the order must match the variant's alternatives;
// parseTraceLine compares against the same words.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and pass the <= 0x20
        // test below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte <= 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        unsigned byte = 0;
        // The size test comes first so that text[i + 1] is never read past the end. "\x20" has
        // size 4 and passes at i = 0; "\x2" has size 3 and is rejected.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
        const char* hex = text.data() + i + 2;
        // Both digits must be consumed: "\x2g" stops after one and is refused.
        if (std::from_chars(hex, hex + 2, byte, 16).ptr != hex + 2) return std::nullopt;
        out += static_cast<char>(byte);
        // Skips three of the four characters; the loop's ++i takes the last.
        i += 3;
    }
    return out;
}

template <class T>
void appendNumber(std::string& out, T value) {
    // Room for the longest int64_t (20 characters) and any shortest-form float, so the result's
    // error code is not checked.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// A null `key` means deleteall, and `value` is then not read.
void appendLine(std::string& out, int64_t ns, const std::string_view* key, const StoreValue* value) {
    appendNumber(out, ns);
    if (!key) {
        out += " deleteall";
        return;
    }
    out += " set ";
    appendEscaped(out, *key);
    out += ' ';
    out += kTypeNames[value->index()];
    out += ' ';
    if (const auto* i = std::get_if<int32_t>(value)) {
        appendNumber(out, *i);
    } else if (const auto* f = std::get_if<float>(value)) {
        appendNumber(out, *f);
    } else {
        appendEscaped(out, std::get<std::string>(*value));
    }
}

template <class T>
bool readNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12x" leaves ptr short of the end, and an out-of-range
    // value sets ec.
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::unique_ptr<StoreTrace> StoreTrace::open(const std::filesystem::path& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<StoreTrace>(new StoreTrace(fd));
}

StoreTrace::~StoreTrace() { ::close(fd_); }

void StoreTrace::set(std::string_view key, const StoreValue& value) {
    line_.clear();
    appendLine(line_, monotonicNs(), &key, &value);
    write();
}

void StoreTrace::deleteAll() {
    line_.clear();
    appendLine(line_, monotonicNs(), nullptr, nullptr);
    write();
}

void StoreTrace::write() {
    line_ += '\n';
    // One call for the whole line; a short write (a full disk) leaves the rest to a second.
    std::string_view rest = line_;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        // An interrupted call wrote nothing, so the same rest is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<size_t>(n));
    }
}

std::string traceLine(const TraceOp& op) {
    std::string line;
    const std::string_view key = op.key;
    appendLine(line, op.ns, op.deleteAll ? nullptr : &key, &op.value);
    return line;
}

std::optional<TraceOp> parseTraceLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t space = line.find(' ', start);
        // Two spaces in a row, or one at the end, give an empty field. An empty string value
        // therefore still makes five fields.
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    TraceOp op;
    if (fields.size() < 2 || !readNumber(fields[0], op.ns)) return std::nullopt;
    if (fields.size() == 2 && fields[1] == "deleteall") {
        op.deleteAll = true;
        return op;
    }
    // An unescaped space in a key or value makes a sixth field, and the line is refused.
    if (fields.size() != 5 || fields[1] != "set") return std::nullopt;
    std::optional<std::string> key = unescape(fields[2]);
    if (!key) return std::nullopt;
    op.key = std::move(*key);
    const std::string_view type = fields[3], text = fields[4];
    if (type == "int") {
        int32_t i = 0;
        if (!readNumber(text, i)) return std::nullopt;
        op.value = i;
    } else if (type == "float") {
        float f = 0;
        if (!readNumber(text, f)) return std::nullopt;
        op.value = f;
    } else if (type == "string") {
        std::optional<std::string> value = unescape(text);
        if (!value) return std::nullopt;
        op.value = std::move(*value);
    } else {
        return std::nullopt;
    }
    return op;
}

}  // namespace tv::store
