/*
 * Reads and writes the offset table at the start of a project file and the header chunk that
 * follows it, using positioned whole-buffer reads and writes on a file descriptor. The table is a
 * run of little-endian entries, 4 or 8 bytes wide, ending at a zero entry and followed by one
 * entry that holds the section position. readOffsetTable finds the width from the first entry, and
 * encodeOffsetTable writes the same layout back. The version in the header signature decides
 * whether a flags word comes before the frame size.
 */
#include "project/offset_table.h"

#include "core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::project {

bool readAt(int fd, std::int64_t pos, void* out, std::size_t n) {
    auto* p = static_cast<char*>(out);
    while (n > 0) {
        ssize_t got = ::pread(fd, p, n, off_t(pos));
        // A zero return at end of file counts as failure, as does an error, so a file cut short
        // ends the loop instead of spinning.
        if (got <= 0) return false;
        p += got;
        pos += got;
        n -= std::size_t(got);
    }
    return true;
}

bool writeAt(int fd, std::int64_t pos, const void* data, std::size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t put = ::pwrite(fd, p, n, off_t(pos));
        if (put <= 0) return false;
        p += put;
        pos += put;
        n -= std::size_t(put);
    }
    return true;
}

std::int64_t fileSizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return std::int64_t(st.st_size);
}

namespace {
std::uint64_t entryAt(const unsigned char* b, int width) {
    return width == 8 ? le::loadU64(b) : le::loadU32(b);
}
} // namespace

bool readOffsetTable(int fd, std::int64_t fileSize, OffsetTable& t) {
    t = OffsetTable{};
    unsigned char first[8];
    if (fileSize < 8 || !readAt(fd, 0, first, 8)) return false;
    // The table is wide when the eighth byte holds the 0xFF mark that encodeOffsetTable writes, or
    // when bytes 4 to 7 are zero, as the high half of an unmarked wide entry 0 below 4 GiB would
    // be.
    t.wide = first[7] == 0xFF || le::loadU32(first + 4) == 0;
    const int w = t.width();
    // Entries are read in blocks; the table ends at the entry 0 and cannot outgrow the file.
    std::vector<unsigned char> block;
    std::int64_t pos = 0;
    std::size_t at = 0;
    auto next = [&](std::uint64_t& v) {
        if (at + std::size_t(w) > block.size()) {
            const std::int64_t left = fileSize - pos;
            if (left < w) return false;
            // Blocks are at most 64 KiB, rounded down to whole entries, so an entry never
            // straddles two blocks. A file end that leaves less than one entry fails the read.
            const std::size_t n =
                std::size_t(std::min<std::int64_t>(left, 65536)) / std::size_t(w) * std::size_t(w);
            block.resize(n);
            if (!readAt(fd, pos, block.data(), n)) return false;
            pos += std::int64_t(n);
            at = 0;
        }
        v = entryAt(block.data() + at, w);
        at += std::size_t(w);
        return true;
    };
    std::uint64_t v;
    if (!next(v)) return false;
    // Clears the top byte, which carries the wide mark.
    if (t.wide) v &= 0x00FFFFFFFFFFFFFFull;
    if (v == 0) return false; // the header chunk always has an end
    std::int64_t wrap = 0;
    t.entries.push_back(std::int64_t(v));
    for (;;) {
        if (!next(v)) return false;
        if (v == 0) break;
        // In a narrow table, the first entry that falls below the one before it is taken to have
        // passed 4 GiB, and it and every later entry get 2^32 added. Only one such wrap is
        // recognised.
        if (!t.wide && std::int64_t(v) + wrap < t.entries.back() && t.firstSmaller < 0) {
            t.firstSmaller = int(t.entries.size());
            wrap = std::int64_t(1) << 32;
        }
        if (v > (std::uint64_t(1) << 62)) return false;
        t.entries.push_back(std::int64_t(v) + wrap);
    }
    if (!next(v)) return false;
    // The entry after the zero is the section position. The all-ones mark means no section, and
    // the top two bits are cleared from the position.
    t.noSection = v == kNoSectionMark;
    t.sectionPosition = std::int64_t(v & 0x3FFFFFFFFFFFFFFFull);
    return true;
}

std::string encodeTableEntry(std::int64_t value, bool wide) {
    std::string out;
    if (wide)
        le::appendU64(out, std::uint64_t(value));
    else
        le::appendU32(out, std::uint32_t(value));
    return out;
}

std::string encodeOffsetTable(const OffsetTable& t) {
    std::string out;
    for (std::size_t i = 0; i < t.entries.size(); ++i) {
        std::string e = encodeTableEntry(t.entries[i], t.wide);
        // Entry 0 carries the wide mark in its top byte; readOffsetTable masks it off again.
        if (i == 0 && t.wide) e[7] = char(0xFF);
        out += e;
    }
    out += encodeTableEntry(0, t.wide);
    out += encodeTableEntry(t.noSection ? std::int64_t(kNoSectionMark) : t.sectionPosition, t.wide);
    return out;
}

std::string encodeHeaderChunk(const HeaderChunk& h) {
    // The signature field is 16 bytes, zero-padded after the ten signature bytes. The flags word,
    // width and height follow, 22 bytes in all as kHeaderChunkSize gives.
    std::string out(16, '\0');
    const char sig[] = "Tavlo08.66";
    std::memcpy(out.data(), sig, sizeof sig - 1);
    le::appendU16(out, h.compressed ? 1 : 0);
    le::appendU16(out, std::uint16_t(h.width));
    le::appendU16(out, std::uint16_t(h.height));
    return out;
}

int signatureVersion(std::string_view b) {
    if (b.size() < 5 || b.substr(0, 5) != "Tavlo") return -1;
    // "Tavlo08.66" reads as the decimal number 8.66: the digits after the point are hundredths,
    // so "6.7" is 670 and only the first two of them count. Compared as integers, never floats.
    const std::string_view sig = b.substr(0, std::min<std::size_t>(b.size(), 16));
    int major = 0, minor = 0;
    std::size_t i = 5;
    for (; i < sig.size() && sig[i] >= '0' && sig[i] <= '9'; ++i)
        major = std::min(major * 10 + (sig[i] - '0'), 100000); // a long run of digits saturates
    if (i < sig.size() && sig[i] == '.') {
        ++i;
        for (int scale = 10; scale > 0 && i < sig.size() && sig[i] >= '0' && sig[i] <= '9'; ++i, scale /= 10)
            minor += (sig[i] - '0') * scale;
    }
    return major * 100 + minor;
}

bool parseHeaderChunk(std::string_view b, HeaderChunk& h) {
    h = HeaderChunk{};
    const int version = signatureVersion(b);
    if (version < 0) return false;
    // Older headers have no flags word: the frame size follows the signature directly.
    const bool hasFlags = version >= kFlagsSince;
    const std::size_t sizeAt = hasFlags ? 18 : 16;
    // A chunk too short for the frame size still parses: the signature alone is enough, and the
    // size and flag keep their zero defaults.
    if (b.size() >= sizeAt + 4) {
        if (hasFlags) h.compressed = (le::loadU16(b.data() + 16) & 1) != 0;
        h.width = le::loadU16(b.data() + sizeAt);
        h.height = le::loadU16(b.data() + sizeAt + 2);
    }
    return true;
}

} // namespace tavlo::project
