#include "project/wav_length.h"

#include "core/little_endian.h"
#include "core/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::project {

namespace {

constexpr int kMaxChunks = 4096; // a file of tiny junk chunks ends the walk, not the reader

// Reads exactly n bytes at `at`; false at the end of the file or on an error.
bool readAt(int fd, std::int64_t at, void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, p + got, n - got, off_t(at + std::int64_t(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

// Formats whose data is whole blocks of one sample frame each.
bool framesAreBlocks(std::uint16_t tag) {
    return tag == 1 /* PCM */ || tag == 3 /* float */ || tag == 6 /* A-law */ || tag == 7 /* mu-law */ ||
           tag == 0xFFFE /* extensible */;
}

std::int64_t hundredthsUp(std::int64_t units, std::int64_t perSecond) {
    return (units * 100 + perSecond - 1) / perSecond;
}

} // namespace

std::optional<int> wavLength(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::int64_t size = st.st_size;
    unsigned char head[12];
    if (size < 12 || !readAt(fd.get(), 0, head, sizeof head)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;

    bool haveFormat = false, haveData = false, haveFact = false;
    std::uint16_t tag = 0, blockAlign = 0;
    std::uint32_t rate = 0, byteRate = 0, factFrames = 0;
    std::int64_t dataBytes = 0;
    std::int64_t pos = 12;
    for (int n = 0; n < kMaxChunks && pos + 8 <= size; ++n) {
        unsigned char ch[8];
        if (!readAt(fd.get(), pos, ch, sizeof ch)) break;
        const std::int64_t claimed = le::loadU32(ch + 4);
        const std::int64_t body = pos + 8;
        const std::int64_t there = std::min(claimed, size - body);
        if (std::memcmp(ch, "fmt ", 4) == 0 && there >= 16) {
            unsigned char fmt[16];
            if (!readAt(fd.get(), body, fmt, sizeof fmt)) return std::nullopt;
            tag = le::loadU16(fmt);
            rate = le::loadU32(fmt + 4);
            byteRate = le::loadU32(fmt + 8);
            blockAlign = le::loadU16(fmt + 12);
            haveFormat = true;
        } else if (std::memcmp(ch, "fact", 4) == 0 && there >= 4) {
            unsigned char fact[4];
            if (!readAt(fd.get(), body, fact, sizeof fact)) return std::nullopt;
            factFrames = le::loadU32(fact);
            haveFact = true;
        } else if (std::memcmp(ch, "data", 4) == 0 && !haveData) {
            // A recording cut off before its header was finished claims more than is there
            // (or 0xFFFFFFFF): the bytes present are the sound.
            dataBytes = there;
            haveData = true;
        }
        pos = body + claimed + (claimed & 1);
    }
    if (!haveFormat || !haveData || rate == 0) return std::nullopt;

    std::int64_t length;
    if (framesAreBlocks(tag) && blockAlign > 0)
        length = hundredthsUp(dataBytes / blockAlign, rate);
    else if (haveFact)
        length = hundredthsUp(factFrames, rate);
    else if (byteRate > 0)
        length = hundredthsUp(dataBytes, byteRate);
    else
        return std::nullopt;
    return int(std::min<std::int64_t>(length, INT_MAX));
}

int wavSoundLength(const std::string& path) {
    return wavLength(path).value_or(0);
}

} // namespace tavlo::project
