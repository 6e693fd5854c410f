/*
 * Stores a byte blob behind a fixed header of magic, key, length and checksum. Reading checks
 * these in order of cost, so a file made from other inputs is told apart before its payload is
 * loaded. Writing fills a neighbouring file and renames it into place.
 */
#include "platform/nav/nav_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tv {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'N', 'A', 'V', 'C', '0', '1'};

uint64_t checksum(const std::vector<uint8_t>& b) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Goes to disk as raw memory in the machine's byte order: 8 + 3 * 8 = 32 bytes. A change of fields
// needs a new magic so that older files are refused.
struct Header {
    char magic[8];
    uint64_t key;
    uint64_t size;
    uint64_t sum;
};

}  // namespace

NavCacheRead readNavCache(const std::filesystem::path& file, uint64_t key, std::vector<uint8_t>& blob, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        why = "no cache file";
        return NavCacheRead::Missing;
    }
    std::ifstream in(file, std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "not a navigation cache of this version";
        return NavCacheRead::Damaged;
    }
    if (h.key != key) {
        why = "made from other geometry or settings";
        return NavCacheRead::OtherInputs;
    }
    const auto fileSize = std::filesystem::file_size(file, ec);
    // Tested before the resize, so a damaged size cannot ask for a huge buffer: with size 100 the
    // file must have exactly 132 bytes.
    if (ec || fileSize != sizeof h + h.size) {
        why = "its length does not match its header";
        return NavCacheRead::Damaged;
    }
    blob.resize(h.size);
    // A bad payload leaves `blob` empty, while the earlier returns leave it as the caller passed
    // it.
    if (!in.read(reinterpret_cast<char*>(blob.data()), static_cast<std::streamsize>(h.size)) || checksum(blob) != h.sum) {
        blob.clear();
        why = "its checksum does not match";
        return NavCacheRead::Damaged;
    }
    return NavCacheRead::Hit;
}

bool writeNavCache(const std::filesystem::path& file, uint64_t key, const std::vector<uint8_t>& blob, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.key = key;
        h.size = blob.size();
        h.sum = checksum(blob);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is therefore
        // tested afterwards.
        out.close();
        if (!out) {
            error = "cannot write " + tmp.string();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tv
