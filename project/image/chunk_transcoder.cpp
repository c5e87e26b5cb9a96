/*
 * Carries chunks from one project file into another at save time. readChunkRecords turns a chunk
 * into record heads with column-order pixels. recompressChunk feeds those records to a
 * RecordEncoder in the target encoding. copyChunk moves a byte range unchanged between two file
 * descriptors.
 */
#include "project/image/chunk_transcoder.h"

#include "project/image/block_codec.h"
#include "project/image/record_encoder.h"
#include "project/image/record_reader.h"
#include "project/image/staging_ring.h"

#include <cerrno>
#include <unistd.h>

namespace tavlo::project {

bool readChunkRecords(std::span<const std::uint8_t> chunk, PixelEncoding from, int frameWidth,
                      int frameHeight, std::vector<ChunkRecord>& out) {
    RecordReader reader(chunk, from, frameWidth, frameHeight);
    std::vector<std::uint32_t> rows;
    for (;;) {
        ChunkRecord r;
        const RecordReader::Next next = reader.next(r.head);
        if (next == RecordReader::Next::End) return true;
        if (next == RecordReader::Next::Damaged) return false;
        if (r.head.type == RecordType::Idle) {
            out.push_back(std::move(r));
            continue;
        }
        // A record that is not shown still has pixels in the stream. Reading them into null steps
        // over them, so the next record starts in the right place. If they are cut short, the
        // chunk counts as damaged.
        if (!r.head.shown) {
            if (!reader.pixels(nullptr).complete) return false;
            continue;
        }
        // One buffer serves every record, resized to the rectangle's area: a 10×4 rectangle takes
        // 40 pixels.
        rows.resize(r.head.rect.area());
        const RecordPixels px = reader.pixels(rows.data());
        if (!px.complete) return false;
        // The reader gives pixels either in rows or in columns. ChunkRecord keeps columns, so rows
        // are turned here and columns are copied as they are.
        if (px.rowMajor) {
            r.pixels.resize(rows.size());
            rowsToColumns(rows.data(), r.head.rect.width(), r.head.rect.height(), r.pixels.data());
        } else {
            r.pixels = rows;
        }
        out.push_back(std::move(r));
    }
}

TranscodeResult recompressChunk(std::span<const std::uint8_t> chunk, PixelEncoding from, PixelEncoding to,
                                int frameWidth, int frameHeight, int captureQuality,
                                std::vector<std::uint8_t>& out, ColourHistogram* histogram) {
    TranscodeResult result;
    std::vector<ChunkRecord> records;
    // A damaged chunk still yields the records before the damage. They are re-encoded, but
    // `complete` stays false.
    const bool whole = readChunkRecords(chunk, from, frameWidth, frameHeight, records);
    RecordEncoder encoder;
    for (const ChunkRecord& r : records) {
        if (r.head.type == RecordType::Idle) {
            // Idle records carry only their time and are written without pixels.
            RecordEncoder::idle(r.head.time, out);
        } else if (!encoder.rectangle(r.head.type, r.head.time, r.head.rect, r.pixels.data(), to,
                                      captureQuality, out, histogram)) {
            // Stops at the first rectangle the encoder refuses. `complete` stays false and
            // `records` counts the records written before it.
            return result;
        }
        ++result.records;
    }
    result.complete = whole;
    return result;
}

bool copyChunk(int sourceFd, std::int64_t start, std::int64_t end, int targetFd) {
    std::vector<std::uint8_t> buffer(65536);
    while (start < end) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(end - start, 65536));
        // pread reads at `start` without moving the source descriptor's own file position.
        const ssize_t n = ::pread(sourceFd, buffer.data(), want, start);
        // An interrupted read is retried at the same offset. End of file (0) before `end`, or any
        // other error, fails.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (!writeAll(targetFd, buffer.data(), std::size_t(n))) return false;
        // A short read writes only what came in; the next pass asks for the rest from the new
        // start. For example, 100,000 bytes go as 65,536 and then 34,464.
        start += n;
    }
    return true;
}

} // namespace tavlo::project
