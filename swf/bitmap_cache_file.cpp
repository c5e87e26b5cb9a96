/*
 * Keeps bitmap bytes in a scratch file. append writes each block behind a 4-byte little-endian
 * length and returns the offset where the block starts. copyTo later streams a block from that
 * offset into another FILE after checking the stored length. open creates a uniquely named file in
 * a folder and close deletes it; openPath uses a given path that close leaves in place. Both open
 * methods close any file already held.
 */
#include "swf/bitmap_cache_file.h"

#include "core/little_endian.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace tavlo::swf {

bool BitmapCacheFile::open(const std::string& folder) {
    close();
    std::string pattern = folder + "/CSHXXXXXX.tmp";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps fills in the six X's, keeps the 4-character ".tmp" suffix and creates the file
    // exclusively. It edits the name in place, hence the writable buffer.
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return false;
    file_ = fdopen(fd, "w+b");
    if (!file_) {
        ::close(fd);
        unlink(name.data());
        return false;
    }
    path_ = name.data();
    removeOnClose_ = true;
    return true;
}

bool BitmapCacheFile::openPath(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w+b");
    if (!file_) return false;
    path_ = path;
    removeOnClose_ = false;
    return true;
}

void BitmapCacheFile::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    if (removeOnClose_) std::remove(path_.c_str());
    path_.clear();
}

std::optional<uint64_t> BitmapCacheFile::append(const uint8_t* data, uint32_t length) {
    if (!file_) return std::nullopt;
    // Each block goes at the end, because copyTo may have moved the position elsewhere.
    if (fseeko(file_, 0, SEEK_END) != 0) return std::nullopt;
    off_t offset = ftello(file_);
    if (offset < 0) return std::nullopt;
    uint8_t head[4];
    le::storeU32(head, length);
    // Flushed at once, so a full disk shows here and not when the movie is already half written.
    if (std::fwrite(head, 1, 4, file_) != 4 || std::fwrite(data, 1, length, file_) != length ||
        std::fflush(file_) != 0) {
        // The error flag is cleared so that a failed write does not make later calls fail too.
        std::clearerr(file_);
        return std::nullopt;
    }
    return uint64_t(offset);
}

bool BitmapCacheFile::copyTo(uint64_t offset, uint32_t length, std::FILE* out) {
    // The flush is needed before switching this stream from writing to reading.
    if (!file_ || std::fflush(file_) != 0 || fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
    uint8_t head[4];
    if (std::fread(head, 1, 4, file_) != 4) {
        std::clearerr(file_);
        return false;
    }
    // A stored length that differs means the offset does not start the expected block, and nothing
    // is written to out.
    if (le::loadU32(head) != length) return false;
    // The buffer holds at most 1 MiB, and larger blocks are copied in pieces. A length of 0 gives
    // an empty buffer and the loop does not run.
    std::vector<uint8_t> buffer(std::min<uint32_t>(length, 1u << 20));
    uint32_t left = length;
    while (left > 0) {
        size_t n = std::min<size_t>(left, buffer.size());
        if (std::fread(buffer.data(), 1, n, file_) != n) {
            std::clearerr(file_);
            return false;
        }
        if (std::fwrite(buffer.data(), 1, n, out) != n) return false;
        left -= uint32_t(n);
    }
    return true;
}

} // namespace tavlo::swf
