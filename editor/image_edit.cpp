/*
 * Stores a frame's image edit as a zlib block: a 12-byte little-endian header (byte count, width,
 * height) and one 32-bit value per pixel. A value of 0 leaves that pixel of the picture alone; any
 * other value holds the new colour, with an alpha in the top byte. makeImageEditBlock builds a
 * block by comparing the original and edited pictures, and imageEditSize and imageEditTransparency
 * read it back. The frame commands store the block on the frame under an ImageEditUndo that pairs
 * the frame record with the previous block, so restore swaps both.
 */
#include "editor/image_edit.h"

#include "core/little_endian.h"
#include "editor/edit_before.h"
#include "project/image/image_record.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavlo::editor {

namespace {

// Byte count, width and height, four bytes each.
constexpr std::size_t kHeaderBytes = 12;
// The largest inflated block the readers accept: the header plus four bytes per pixel at the
// largest allowed side.
constexpr std::size_t kMaxEditBytes =
    kHeaderBytes + std::size_t(kMaxImageEditSide) * std::size_t(kMaxImageEditSide) * 4;

// Compresses what is added piece by piece, so a picture is never held twice as bytes.
class Deflater {
public:
    // When initialisation fails, ok_ stays false, every add does nothing, and finish returns an
    // empty string.
    Deflater() { ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~Deflater() {
        if (ok_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const std::uint8_t* bytes, std::size_t n) { run(bytes, n, Z_NO_FLUSH); }
    // The whole stream, or "" when compressing failed.
    std::string finish() {
        run(nullptr, 0, Z_FINISH);
        return ok_ ? std::move(out_) : std::string();
    }

private:
    void run(const std::uint8_t* bytes, std::size_t n, int flush) {
        if (!ok_) return;
        // zlib only reads through next_in, so dropping const does not write to the caller's bytes.
        z_.next_in = const_cast<Bytef*>(bytes);
        z_.avail_in = uInt(n);
        std::uint8_t chunk[65536];
        int rc = Z_OK;
        // Output is drained in 64 KiB chunks until deflate leaves room in one, which means it has
        // taken all the input; when finishing, draining continues until it reports the stream end.
        do {
            z_.next_out = chunk;
            z_.avail_out = sizeof chunk;
            rc = deflate(&z_, flush);
            // A stream error marks the deflater failed for good, and later data is dropped.
            if (rc == Z_STREAM_ERROR) {
                ok_ = false;
                return;
            }
            out_.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z_.avail_out);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

    z_stream z_{};
    bool ok_ = false;
    std::string out_;
};

// Inflates at most `limit` bytes of the block; false when it is not a whole zlib stream (or, with
// `whole`, when it holds more than the limit).
bool inflateBlock(const std::string& block, std::size_t limit, bool whole, std::vector<std::uint8_t>& out) {
    // One byte over the limit tells a stream that is too long from one that just fills it.
    const std::size_t cap = whole ? limit + 1 : limit;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    z.avail_in = uInt(std::min<std::size_t>(block.size(), std::numeric_limits<uInt>::max()));
    // Starts at up to 1 MiB and doubles up to the cap, so a small block does not allocate the
    // whole limit.
    out.resize(std::min<std::size_t>(cap, 1 << 20));
    std::size_t have = 0;
    int rc = Z_OK;
    while (true) {
        if (have == out.size()) {
            // A full buffer at the cap stops reading; on a whole read the one extra byte then
            // shows that the stream ran past the limit.
            if (out.size() >= cap) break;
            out.resize(std::min(cap, out.size() * 2));
        }
        z.next_out = out.data() + have;
        z.avail_out = uInt(std::min<std::size_t>(out.size() - have, std::numeric_limits<uInt>::max()));
        const uInt before = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        have += before - z.avail_out;
        if (rc == Z_STREAM_END) break;
        // Any result other than Z_OK or Z_STREAM_END fails, including a block whose input ends
        // before its stream does.
        if (rc != Z_OK) {
            inflateEnd(&z);
            return false;
        }
    }
    inflateEnd(&z);
    out.resize(have);
    // A partial read, as for the header, succeeds with what it got; a whole read needs the stream
    // end within the limit.
    return !whole || (rc == Z_STREAM_END && have <= limit);
}

struct Header {
    std::uint32_t bytes;
    std::int32_t width, height;
};

std::optional<Header> header(const std::vector<std::uint8_t>& raw) {
    if (raw.size() < kHeaderBytes) return std::nullopt;
    Header h{le::loadU32(raw.data()), le::loadI32(raw.data() + 4), le::loadI32(raw.data() + 8)};
    // Accepted only with sides of 1..kMaxImageEditSide and a byte count equal to width times
    // height times 4.
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxImageEditSide || h.height > kMaxImageEditSide ||
        h.bytes != std::uint32_t(h.width) * std::uint32_t(h.height) * 4)
        return std::nullopt;
    return h;
}

void appendHeader(Deflater& d, int width, int height) {
    std::uint8_t h[kHeaderBytes];
    le::storeU32(h, std::uint32_t(width) * std::uint32_t(height) * 4);
    le::storeI32(h + 4, width);
    le::storeI32(h + 8, height);
    d.add(h, sizeof h);
}

std::uint32_t alphaFor(int transparency) {
    // Transparency 0..100 maps to alpha 255..0: 25 gives round(255 * 75 / 100) = 191.
    const long a = std::lround(255.0 * (100 - std::clamp(transparency, 0, 100)) / 100.0);
    return std::uint32_t(std::max(1L, a)); // a changed pixel never becomes 0, which means "unchanged"
}

// The block with every changed pixel at `alpha`; the same block when nothing changes, "" when it
// cannot be read.
std::string withAlpha(const std::string& block, std::uint32_t alpha) {
    std::vector<std::uint8_t> raw;
    // The whole block is inflated; the size test below also rejects a header whose count disagrees
    // with the bytes read.
    if (!inflateBlock(block, kMaxEditBytes, true, raw)) return {};
    const std::optional<Header> h = header(raw);
    if (!h || raw.size() != kHeaderBytes + h->bytes) return {};
    bool changed = false;
    for (std::size_t i = kHeaderBytes; i < raw.size(); i += 4) {
        const std::uint32_t v = le::loadU32(&raw[i]);
        // Unchanged pixels (0) stay 0, and pixels already at the alpha are skipped.
        if (v == 0 || v >> 24 == alpha) continue;
        le::storeU32(&raw[i], (v & 0xFFFFFF) | alpha << 24);
        changed = true;
    }
    // Returning the input avoids compressing again when no pixel differs.
    if (!changed) return block;
    Deflater d;
    d.add(raw.data(), raw.size());
    return d.finish();
}

bool hasEdit(const project::FrameNode& f) {
    return f.data.editedImage.has_value();
}

bool appliesOnward(const project::Frame& f) {
    return f.editScope && f.editPropagate;
}

ImageEditUndo startChange(project::FrameNode& f) {
    // Pairs editBefore's record with a copy of the current block.
    return {editBefore(f), f.data.editedImage};
}

void endChange(ImageEditUndo& u) {
    // changed compares the record byte for byte and compares the block, so writing back the values
    // already held counts as no change.
    const project::FrameNode& f = *u.record.frame;
    u.record.changed =
        std::memcmp(&u.record.record, &f.frame, sizeof f.frame) != 0 || u.editedImage != f.data.editedImage;
}

} // namespace

std::string makeImageEditBlock(const project::PixelBuffer& original, const project::PixelBuffer& edited,
                               std::vector<std::uint32_t>& histogram, std::string* error) {
    // Each refusal fills `error` when one is given and returns an empty block, which callers read
    // as failure.
    auto refuse = [&](const char* why) {
        if (error) *error = why;
        return std::string();
    };
    if (original.width != edited.width || original.height != edited.height)
        return refuse("the picture is not the size of the frame");
    if (edited.width <= 0 || edited.height <= 0) return refuse("the picture is empty");
    if (edited.width > kMaxImageEditSide || edited.height > kMaxImageEditSide)
        return refuse("the picture is larger than 16384 pixels on a side");
    // The histogram is grown when short, and counts are added to what it already holds.
    if (histogram.size() < kHistogramEntries) histogram.resize(kHistogramEntries, 0);

    Deflater d;
    appendHeader(d, edited.width, edited.height);
    // Each row is built and compressed in turn, so the uncompressed block never exists whole.
    std::vector<std::uint8_t> row(std::size_t(edited.width) * 4);
    for (int y = 0; y < edited.height; ++y) {
        const std::uint32_t* was = original.row(y);
        const std::uint32_t* now = edited.row(y);
        for (int x = 0; x < edited.width; ++x) {
            // Only the colour bits are compared, so a pixel whose alpha alone differs counts as
            // unchanged.
            const std::uint32_t rgb = now[x] & 0xFFFFFF;
            std::uint32_t out = 0;
            if (rgb != (was[x] & 0xFFFFFF)) {
                // Changed pixels are stored fully opaque, so a fresh edit reads back as
                // transparency 0.
                out = rgb | 0xFF000000u;
                std::uint32_t& count = histogram[project::colourIndex(rgb)];
                // Counts stop at the maximum instead of wrapping to 0.
                if (count != std::numeric_limits<std::uint32_t>::max()) ++count;
            }
            le::storeU32(&row[std::size_t(x) * 4], out);
        }
        d.add(row.data(), row.size());
    }
    std::string block = d.finish();
    if (block.empty()) return refuse("the picture could not be compressed");
    return block;
}

std::optional<Size> imageEditSize(const std::string& block) {
    std::vector<std::uint8_t> raw;
    // Inflates only the header's bytes, so reading the size never inflates the picture.
    if (!inflateBlock(block, kHeaderBytes, false, raw)) return std::nullopt;
    const std::optional<Header> h = header(raw);
    if (!h) return std::nullopt;
    return Size{h->width, h->height};
}

int imageEditTransparency(const std::string& block) {
    std::vector<std::uint8_t> raw;
    // Returns -1 for a block that cannot be read whole or has a bad header.
    if (!inflateBlock(block, kMaxEditBytes, true, raw) || !header(raw)) return -1;
    for (std::size_t i = kHeaderBytes; i + 4 <= raw.size(); i += 4) {
        const std::uint32_t v = le::loadU32(&raw[i]);
        // Reads only the first changed pixel's alpha: alpha 191 gives round(64 * 100 / 255) = 25.
        if (v != 0) return int(std::lround((255.0 - double(v >> 24)) * 100.0 / 255.0));
    }
    // A block with no changed pixel reports 0.
    return 0;
}

ImageEditUndo restore(ImageEditUndo undo) {
    // Nothing to do when the undo recorded no change.
    if (!undo.record.frame || !undo.record.changed) return undo;
    project::FrameNode& f = *undo.record.frame;
    ImageEditUndo redo;
    // The current block moves into the redo before the saved one replaces it; the frame-level
    // restore then swaps the record and supplies the redo's record.
    redo.editedImage = std::move(f.data.editedImage);
    f.data.editedImage = std::move(undo.editedImage);
    redo.record = restore(std::move(undo.record));
    return redo;
}

ImageEditUndo setImageEdit(project::Project& p, project::FrameNode& f, std::string block) {
    ImageEditUndo u = startChange(f);
    // Only a block whose header gives exactly the project's frame size is taken; an unreadable
    // block gives no size, so the call returns with changed false.
    if (imageEditSize(block) != Size{p.frameWidth, p.frameHeight}) return u;
    f.data.editedImage = std::move(block);
    f.frame.editedImageOff = 0;
    // editFlag marks a new edit not yet applied, which imageEditMenuState reads to enable
    // applying.
    f.frame.editFlag = 1;
    endChange(u);
    return u;
}

FrameEditUndo toggleImageEditUndone(project::FrameNode& f) {
    FrameEditUndo u = editBefore(f);
    if (!hasEdit(f)) return u;
    // Flips between showing and hiding the edit; a frame without an edit is left alone.
    f.frame.editedImageOff = f.frame.editedImageOff ? 0 : 1;
    u.changed = true;
    return u;
}

ImageEditUndo applyEditOnward(project::Project& p, project::FrameNode& f, int lastIndex, int transparency) {
    ImageEditUndo u = startChange(f);
    // Needs both an edit and a frame in a row, since the row's length bounds the last frame.
    if (!hasEdit(f) || !p.inRow(&f)) return u;
    const int count = int(p.rowFrames(f.row).size());
    // Rewrites every changed pixel at the transparency's alpha; a block that cannot be read stops
    // the command with nothing changed.
    std::string block = withAlpha(*f.data.editedImage, alphaFor(transparency));
    if (block.empty()) return u;
    f.data.editedImage = std::move(block);
    f.frame.editScope = 1;
    f.frame.editPropagate = 1;
    // At index 4 of a 10-frame row, 20 becomes 9 and 2 becomes 4.
    f.frame.editLastFrame = std::clamp(lastIndex, f.index, count - 1);
    f.frame.editedImageOff = 0;
    // With editFlag cleared and onward set, the menu disables applying until the edit is hidden,
    // made frame-only or replaced.
    f.frame.editFlag = 0;
    endChange(u);
    return u;
}

ImageEditUndo applyEditThisFrameOnly(project::FrameNode& f) {
    ImageEditUndo u = startChange(f);
    if (!hasEdit(f)) return u;
    // Pixels go back to opaque; an unreadable block is kept as it is, while the scope is still
    // cleared.
    if (std::string block = withAlpha(*f.data.editedImage, 255); !block.empty())
        f.data.editedImage = std::move(block);
    f.frame.editScope = 0;
    f.frame.editPropagate = 0;
    endChange(u);
    return u;
}

int onwardDialogLastFrame(const project::Project& p, const project::FrameNode& f) {
    // A stored last index is shown 1-based, so 9 shows as 10; 0 counts as none, and the row's
    // length, or the frame count outside a row, is shown instead.
    if (f.frame.editLastFrame > 0) return f.frame.editLastFrame + 1;
    return p.inRow(&f) ? int(p.rowFrames(f.row).size()) : p.frameCount();
}

ImageEditMenuState imageEditMenuState(const project::FrameNode& f) {
    ImageEditMenuState s;
    // Without an edit, every entry keeps its default.
    if (!hasEdit(f)) return s;
    s.undoEnabled = true;
    s.undone = f.frame.editedImageOff != 0;
    s.onwardChecked = appliesOnward(f.frame);
    // Applying is offered when the edit is hidden, not applied onward, or replaced since (editFlag
    // set by setImageEdit).
    s.applyEnabled = s.undone || !s.onwardChecked || f.frame.editFlag != 0;
    return s;
}

} // namespace tavlo::editor
