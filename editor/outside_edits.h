#pragma once
// Editing frame pictures in an outside program. Each edit takes one of 32 slots in turn: the
// frame's picture is written as a BMP file into a private folder (made with mode 0700 under the
// temporary folder), the outside program opens it, and the canvas polls every 500 ms. A file is
// taken back only once it differs from what was written and has held still over two polls, and
// only when the caller's decoder reads it whole; a file still being written is tried again later.
// The taken picture becomes the frame's image edit (image_edit.h); the polling timer, the program
// that opens the file and the picture decoding are the window's.
#include "project/image/pixel_buffer.h"
#include "project/project.h"

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

// Writes a 24-bit uncompressed BMP (rows bottom-up, padded to 4 bytes) through a file written
// beside the path and renamed over it, so no reader ever sees half of it.
bool writeBmp24(const std::string& path, const project::PixelBuffer& picture);

class OutsideEdits {
public:
    static constexpr int kSlots = 32;
    // Reads a whole picture file; nothing when it cannot (unreadable, incomplete, not a picture).
    using Decoder = std::function<std::optional<project::PixelBuffer>(const std::string& path)>;

    struct Ready {
        project::FrameNode* frame;
        std::string path;
        project::PixelBuffer picture;
    };

    // `temporaryFolder` empty: $TMPDIR, else /tmp.
    explicit OutsideEdits(Decoder decode, std::string temporaryFolder = {});
    // Removes the private folder with everything in it.
    ~OutsideEdits();
    OutsideEdits(const OutsideEdits&) = delete;
    OutsideEdits& operator=(const OutsideEdits&) = delete;

    // The private folder; empty until the first slot is taken.
    const std::string& folder() const { return folder_; }

    // Takes the next slot (after the 32nd, the first again) for `frame`, deleting the file the slot
    // had. Returns the path to write, "<folder>/<baseName>.bmp" (baseName from outsideEditBaseName),
    // or "" when the private folder cannot be made. A slot that watched the same path is given up.
    std::string slotFor(project::FrameNode& frame, const std::string& baseName);
    // After the caller wrote the slot's file: its size and time as written, what poll compares with.
    bool noteWritten(const std::string& path);
    // slotFor, writeBmp24 and noteWritten in one; the path written or "".
    std::string startEdit(project::FrameNode& frame, const std::string& baseName,
                          const project::PixelBuffer& picture);

    // One round of the 500 ms check: the pictures that are ready, each taken once.
    std::vector<Ready> poll();

private:
    struct Stamp {
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& o) const {
            return size == o.size && modified.tv_sec == o.modified.tv_sec &&
                   modified.tv_nsec == o.modified.tv_nsec;
        }
    };
    struct Slot {
        project::FrameNode* frame = nullptr;
        std::string path;
        std::optional<Stamp> written;
        std::optional<Stamp> seen; // as found by the previous poll, when it differed from written
    };
    static std::optional<Stamp> stampOf(const std::string& path);
    bool makeFolder();

    Decoder decode_;
    std::string temporary_;
    std::string folder_;
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
    int last_ = -1; // the slot used last
};

} // namespace tavlo::editor
