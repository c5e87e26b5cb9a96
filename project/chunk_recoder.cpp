/*
 * Re-encodes stored frame chunks into the compressed block encoding and keeps a running picture of
 * the frames seen so far. compressingRecoder puts one Recoder behind a shared pointer, so its
 * picture, working histogram and byte count last across calls. recode parses a chunk and paints
 * any snapshot into the picture. It then either keeps a block chunk as it is, painting only its
 * "after" records, or hands the records to encode, which writes each one through the
 * RecordEncoder. The bytes written since the last key image decide when a frame is widened into a
 * new key image.
 */
#include "project/chunk_recoder.h"

#include "project/image/block_codec.h"
#include "project/image/chunk_transcoder.h"
#include "project/image/record_encoder.h"
#include "project/image/snapshot_codec.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace tavlo::project {

namespace {

// Paints column-order pixels of a rectangle into the picture, clipped to it.
void paintColumns(PixelBuffer& picture, const PixelRect& rect, const std::uint32_t* columns) {
    // Pixels arrive column by column, h to a column, so pixel (x, y) is at (x - left) * h + (y -
    // top). Clipping skips pixels but keeps that indexing: with left 2, top 1 and height 3, pixel
    // (4, 2) is at 2 * 3 + 1 = 7.
    const int h = rect.height();
    for (int x = std::max(rect.left, 0); x <= std::min(rect.right, picture.width - 1); ++x) {
        const std::uint32_t* col = columns + std::size_t(x - rect.left) * std::size_t(h);
        for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, picture.height - 1); ++y)
            picture.row(y)[x] = col[y - rect.top];
    }
}

// Lays the picture out in the column order that paintColumns and the encoder take, so a
// whole-frame record can be written from it.
std::vector<std::uint32_t> columnsOf(const PixelBuffer& picture) {
    std::vector<std::uint32_t> out(picture.pixels.size());
    std::size_t i = 0;
    for (int x = 0; x < picture.width; ++x)
        for (int y = 0; y < picture.height; ++y) out[i++] = picture.row(y)[x];
    return out;
}

// A rectangle that reaches every edge replaces the whole picture, so an "after" record with one
// makes the frame a key image.
bool coversFrame(const PixelRect& r, int width, int height) {
    return r.left <= 0 && r.top <= 0 && r.right >= width - 1 && r.bottom >= height - 1;
}

class Recoder {
public:
    Recoder(Project& project, int quality)
        : project_(project), quality_(quality), width_(project.frameWidth), height_(project.frameHeight),
          picture_(width_, height_), histogram_(std::make_unique<ColourHistogram>()) {}

    std::optional<std::string> recode(const std::string& chunk, FrameNode& node) {
        Frame& f = node.frame;
        const PixelEncoding from = encodingOf(f.chunkTrueColour, f.chunkCompressed);
        std::vector<ChunkRecord> records;
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
        // A chunk that does not parse returns nothing and leaves the frame, the picture and the
        // byte count as they were.
        if (!readChunkRecords(bytes, from, width_, height_, records)) return std::nullopt;

        // A frame with a snapshot is painted from it, as the frame store does.
        if (node.data.snapshot) {
            const Snapshot& s = *node.data.snapshot;
            auto pic = decompressSnapshotPixels(
                s.width, s.height,
                std::span(reinterpret_cast<const std::uint8_t*>(s.pixels.data()), s.pixels.size()));
            if (pic) paintSnapshot(picture_, *pic);
        }
        // A frame with a snapshot is a key image already; widening it would only cost bytes.
        const bool widen = sinceKey_ > kKeyImageBytes && !node.data.snapshot && width_ > 0 && height_ > 0;
        std::string out;
        // A chunk already in block encoding is kept byte for byte unless it must be widened, and
        // its "after" records are still painted so that the picture stays current for later
        // frames.
        if (from == PixelEncoding::Block && !widen) {
            out = chunk; // already in the compressed encoding
            for (const ChunkRecord& r : records)
                if (r.head.type == RecordType::After) paintColumns(picture_, r.head.rect, r.pixels.data());
        } else if (!encode(records, widen, out)) {
            return std::nullopt;
        }

        bool key = node.data.snapshot.has_value();
        for (const ChunkRecord& r : records)
            if (r.head.type == RecordType::After && coversFrame(r.head.rect, width_, height_)) key = true;
        f.chunkTrueColour = 1;
        f.chunkCompressed = 1;
        f.keyImage = key || widen ? 1 : 0;
        // A key image restarts the count, and any other frame adds its chunk size. For example,
        // 1,500,000 then 600,000 bytes pass 2,000,000, so the next frame is widened.
        sinceKey_ = f.keyImage ? 0 : sinceKey_ + std::int64_t(out.size());
        return out;
    }

private:
    // Writes the records in the compressed encoding, painting the picture as it goes. Widening
    // turns the first "before" record into the whole previous picture and the first "after"
    // record into that picture with its rectangle painted in; a frame without such records gets a
    // whole-frame pair of the previous picture at its front.
    bool encode(const std::vector<ChunkRecord>& records, bool widen, std::string& out) {
        std::vector<std::uint8_t> bytes;
        // The counts go to the project only when the whole chunk was re-encoded.
        std::copy_n(project_.colourHistogram.begin(),
                    std::min(project_.colourHistogram.size(), histogram_->size()), histogram_->begin());
        const PixelRect whole{0, 0, width_ - 1, height_ - 1};
        bool needBefore = false, needAfter = false;
        PixelBuffer previous;
        if (widen) {
            // `previous` keeps the picture as it was before this frame, while picture_ takes this
            // frame's "after" records in the loop below.
            previous = picture_;
            needBefore = needAfter = true;
            const bool hasBefore = std::any_of(records.begin(), records.end(), [](const ChunkRecord& r) {
                return r.head.type == RecordType::Before;
            });
            const bool hasAfter = std::any_of(records.begin(), records.end(), [](const ChunkRecord& r) {
                return r.head.type == RecordType::After;
            });
            const std::vector<std::uint32_t> columns = columnsOf(previous);
            // With no record of that kind to widen, a whole-frame record of the previous picture
            // is written at time 0 ahead of the frame's own records.
            if (!hasBefore) {
                if (!write(RecordType::Before, 0, whole, columns.data(), bytes)) return false;
                needBefore = false;
            }
            if (!hasAfter) {
                if (!write(RecordType::After, 0, whole, columns.data(), bytes)) return false;
                needAfter = false;
            }
        }
        for (const ChunkRecord& r : records) {
            const RecordType type = r.head.type;
            if (type == RecordType::Idle) {
                RecordEncoder::idle(r.head.time, bytes);
                continue;
            }
            if (type == RecordType::Before && needBefore) {
                needBefore = false;
                // Only the first "before" record is widened, and any later ones are written as
                // they came.
                if (!write(type, r.head.time, whole, columnsOf(previous).data(), bytes)) return false;
                continue;
            }
            if (type == RecordType::After) {
                // The running picture always takes the record's own rectangle, and only the bytes
                // written differ when widening.
                paintColumns(picture_, r.head.rect, r.pixels.data());
                if (needAfter) {
                    needAfter = false;
                    // The widened "after" record is the previous picture with this rectangle
                    // painted in, so it gives the same picture the original rectangle gave over
                    // that picture.
                    PixelBuffer widened = previous;
                    paintColumns(widened, r.head.rect, r.pixels.data());
                    if (!write(type, r.head.time, whole, columnsOf(widened).data(), bytes)) return false;
                    continue;
                }
            }
            if (!write(type, r.head.time, r.head.rect, r.pixels.data(), bytes)) return false;
        }
        std::copy_n(histogram_->begin(), std::min(project_.colourHistogram.size(), histogram_->size()),
                    project_.colourHistogram.begin());
        out.assign(bytes.begin(), bytes.end());
        return true;
    }

    bool write(RecordType type, std::uint16_t time, const PixelRect& rect, const std::uint32_t* columns,
               std::vector<std::uint8_t>& bytes) {
        // Every rectangle is written in block encoding at the capture quality, and its pixels are
        // counted into the working histogram.
        return encoder_.rectangle(type, time, rect, columns, PixelEncoding::Block, quality_, bytes,
                                  histogram_.get());
    }

    Project& project_;
    int quality_;
    int width_, height_;
    PixelBuffer picture_;
    std::unique_ptr<ColourHistogram> histogram_;
    // Bytes written since the last key image. It starts at 0, so no frame is widened until more
    // than kKeyImageBytes have been written.
    std::int64_t sinceKey_ = 0;
    RecordEncoder encoder_;
};

} // namespace

// The returned callable may be copied, and every copy shares this one Recoder and so one picture
// and one byte count.
ChunkRecoder compressingRecoder(Project& project, int captureQuality) {
    auto recoder = std::make_shared<Recoder>(project, captureQuality);
    return [recoder](const std::string& chunk, FrameNode& node) { return recoder->recode(chunk, node); };
}

} // namespace tavlo::project
