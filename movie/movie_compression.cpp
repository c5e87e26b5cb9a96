/*
 * Rewrites an uncompressed "FWS" movie in place as a zlib-compressed "CWS" one: the 8-byte header
 * is copied with only its first letter changed, and everything after it is deflated at level 9 in
 * 32000-byte reads. The result goes through a ReplacingFile that takes the path only on commit, so
 * any early return leaves the original movie untouched. Progress is reported per read and checked
 * for cancellation.
 */
#include "movie/movie_compression.h"

#include "core/replacing_file.h"
#include "core/unique_fd.h"
#include "swf/progress_line.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tavlo::movie {

namespace {

constexpr std::size_t kChunk = 32000;

} // namespace

CompressResult compressMovie(const std::string& path, Progress* progress) {
    swf::ProgressLine line(progress, "Compressing movie");
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return CompressResult::Failed;
    std::uint8_t header[8];
    // A file shorter than the header, or one not starting with "FWS", is refused.
    if (::pread(in.get(), header, 8, 0) != 8 || std::memcmp(header, "FWS", 3) != 0)
        return CompressResult::Failed;
    const off_t end = ::lseek(in.get(), 0, SEEK_END);
    const long total = long(end) - 8;
    if (end < 0 || total < 0 || ::lseek(in.get(), 8, SEEK_SET) != 8) return CompressResult::Failed;

    // The compressed file takes the name in one step, so the movie is never missing.
    ReplacingFile out(path);
    if (!out.ok()) return CompressResult::Failed;
    header[0] = 'C';
    if (!out.write(header, 8)) return CompressResult::Failed;

    z_stream z{};
    // Level 9 is zlib's strongest compression.
    if (deflateInit(&z, 9) != Z_OK) return CompressResult::Failed;
    struct EndDeflate {
        z_stream& z;
        ~EndDeflate() { deflateEnd(&z); }
    } endDeflate{z};
    // Twice the input chunk leaves room for a pass to drain without looping; the inner loop still
    // repeats whenever the output fills completely.
    std::vector<std::uint8_t> input(kChunk), output(kChunk * 2);
    long done = 0;
    int flush = Z_NO_FLUSH;
    int rc = Z_OK;
    do {
        ssize_t got = ::read(in.get(), input.data(), kChunk);
        // A retried read keeps the same flush value, so the outer condition lets the loop go round
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return CompressResult::Failed;
        done += long(got);
        // Finishing on either end of file or reaching the measured length ends the stream even if
        // the file grows while it is read.
        flush = got == 0 || done >= total ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = uInt(got);
        do {
            z.next_out = output.data();
            z.avail_out = uInt(output.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return CompressResult::Failed;
            if (!out.write(output.data(), output.size() - z.avail_out)) return CompressResult::Failed;
        } while (z.avail_out == 0);
        line.set(std::min(done, total), total);
        if (line.cancelled()) return CompressResult::Cancelled;
    } while (flush != Z_FINISH);
    // Z_STREAM_END confirms the final block was written; the loop could also end on a Z_BUF_ERROR
    // pass.
    if (rc != Z_STREAM_END || !out.commit()) return CompressResult::Failed;
    return CompressResult::Compressed;
}

} // namespace tavlo::movie
