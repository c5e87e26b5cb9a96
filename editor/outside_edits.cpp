/*
 * Lets frames be edited in an outside program. Each picture is written as a 24-bit BMP into a
 * private temporary folder made on first use and removed with the object. A fixed ring of slots
 * ties each file to its frame. poll compares each file's size and modification time with what was
 * written, waits until a change has held still for two rounds, then decodes it and hands the
 * picture back with its frame.
 */
#include "editor/outside_edits.h"

#include "core/file_util.h"
#include "core/little_endian.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tavlo::editor {

namespace {

constexpr std::size_t kBmpHeaderBytes = 14 + 40;

std::string bmpBytes(const project::PixelBuffer& picture) {
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, plus 3 is 18, masked
    // down to 16.
    const std::size_t rowBytes = (std::size_t(picture.width) * 3 + 3) & ~std::size_t(3);
    const std::size_t imageBytes = rowBytes * std::size_t(picture.height);
    std::string out(kBmpHeaderBytes + imageBytes, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(out.data());
    b[0] = 'B';
    b[1] = 'M';
    le::storeU32(b + 2, std::uint32_t(out.size()));
    le::storeU32(b + 10, std::uint32_t(kBmpHeaderBytes));
    le::storeU32(b + 14, 40);
    le::storeI32(b + 18, picture.width);
    le::storeI32(b + 22, picture.height); // positive: bottom row first
    le::storeU16(b + 26, 1);
    le::storeU16(b + 28, 24);
    le::storeU32(b + 34, std::uint32_t(imageBytes));
    le::storeI32(b + 38, 2835); // 72 dpi
    le::storeI32(b + 42, 2835);
    for (int y = 0; y < picture.height; ++y) {
        // Top row y=0 goes last in the file, since a positive height means the rows are stored
        // bottom first.
        std::uint8_t* d = b + kBmpHeaderBytes + std::size_t(picture.height - 1 - y) * rowBytes;
        const std::uint32_t* s = picture.row(y);
        for (int x = 0; x < picture.width; ++x, d += 3) {
            // The bytes go in blue, green, red order from the low three bytes of each ARGB pixel;
            // alpha is dropped.
            d[0] = std::uint8_t(s[x]);
            d[1] = std::uint8_t(s[x] >> 8);
            d[2] = std::uint8_t(s[x] >> 16);
        }
    }
    return out;
}

// A base name stays one file name inside the private folder.
std::string fileName(std::string baseName) {
    // Replacing '/' and the names "." and ".." keeps the path from leaving the folder.
    for (char& c : baseName)
        if (c == '/') c = '_';
    if (baseName.empty() || baseName == "." || baseName == "..") baseName = "_";
    return baseName + ".bmp";
}

} // namespace

bool writeBmp24(const std::string& path, const project::PixelBuffer& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    return writeFileReplacing(path, bmpBytes(picture));
}

OutsideEdits::OutsideEdits(Decoder decode, std::string temporaryFolder)
    : decode_(std::move(decode)), temporary_(std::move(temporaryFolder)) {
    // An empty folder argument falls back to TMPDIR when it is set and not empty, otherwise /tmp.
    if (temporary_.empty()) {
        const char* t = std::getenv("TMPDIR");
        temporary_ = t && *t ? t : "/tmp";
    }
}

OutsideEdits::~OutsideEdits() {
    if (folder_.empty()) return;
    std::error_code ignored;
    // Errors are ignored because a destructor cannot report them.
    std::filesystem::remove_all(folder_, ignored);
}

bool OutsideEdits::makeFolder() {
    if (!folder_.empty()) return true;
    std::string name = joinPath(temporary_, "tavlo-edits-XXXXXX");
    if (!mkdtemp(name.data())) return false; // mkdtemp makes it with mode 0700
    folder_ = name;
    return true;
}

std::optional<OutsideEdits::Stamp> OutsideEdits::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Stamp{st.st_size, st.st_mtim};
}

std::string OutsideEdits::slotFor(project::FrameNode& frame, const std::string& baseName) {
    if (!makeFolder()) return {};
    const std::string path = joinPath(folder_, fileName(baseName));
    // A path already held by another slot is released there, so two slots never watch one file.
    for (Slot& s : slots_)
        if (s.path == path) s = Slot{}; // the file is written anew for the new slot
    last_ = (last_ + 1) % kSlots;
    Slot& slot = slots_[std::size_t(last_)];
    // The ring wraps, so the oldest slot is reused and its file is deleted before the new frame
    // takes it over.
    if (!slot.path.empty()) ::unlink(slot.path.c_str());
    slot = Slot{&frame, path, std::nullopt, std::nullopt};
    return path;
}

bool OutsideEdits::noteWritten(const std::string& path) {
    for (Slot& s : slots_) {
        if (s.path != path) continue;
        s.written = stampOf(path);
        s.seen.reset();
        return s.written.has_value();
    }
    return false;
}

std::string OutsideEdits::startEdit(project::FrameNode& frame, const std::string& baseName,
                                    const project::PixelBuffer& picture) {
    const std::string path = slotFor(frame, baseName);
    // An empty result means the folder, the write or the stat failed.
    if (path.empty() || !writeBmp24(path, picture) || !noteWritten(path)) return {};
    return path;
}

std::vector<OutsideEdits::Ready> OutsideEdits::poll() {
    std::vector<Ready> ready;
    for (Slot& s : slots_) {
        if (!s.frame || !s.written) continue;
        const std::optional<Stamp> now = stampOf(s.path);
        // Removing a file, or leaving it unchanged since it was written, resets the stability
        // check.
        if (!now || *now == *s.written) {
            s.seen.reset();
            continue;
        }
        // The first round that sees a new stamp only records it; the picture is read on a later
        // round once that round sees the same stamp again.
        if (s.seen != now) { // changed since the last round: wait until it holds still
            s.seen = now;
            continue;
        }
        std::optional<project::PixelBuffer> picture = decode_ ? decode_(s.path) : std::nullopt;
        if (!picture) continue; // not readable whole yet: tried again next round
        ready.push_back({s.frame, s.path, std::move(*picture)});
        // The decoded stamp becomes the new baseline, so a file is reported once per change.
        s.written = now;
        s.seen.reset();
    }
    return ready;
}

} // namespace tavlo::editor
