/*
 * Compresses rectangles of 0x00RRGGBB pixels to JPEG and back with libjpeg. Each entry point
 * installs an error manager whose error_exit longjmps back into a run function that holds the
 * setjmp, so any libjpeg failure becomes a false return. The entry point then destroys the libjpeg
 * object on success and failure alike. Compression appends to the caller's vector through a
 * growing destination and cuts the vector back to its old size on failure. Decompression writes
 * straight into the caller's buffer and accepts only an image of exactly the rectangle's size.
 */
#include "project/image/jpeg_codec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace tavlo::project {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the call.
struct ErrorManager {
    // `base` must come first: libjpeg holds a pointer to it, and errorExit casts that pointer back
    // to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Lands at the setjmp in runCompress or runDecompress, which then returns false.
    std::longjmp(err->jump, 1);
}

void quietMessage(j_common_ptr) {} // damaged-data warnings are expected, not for stderr

void installErrors(ErrorManager& err) {
    // jpeg_std_error fills in the default handlers first; the two replaced afterwards override
    // only exit and message output.
    jpeg_std_error(&err.base);
    err.base.error_exit = errorExit;
    err.base.output_message = quietMessage;
}

// A destination that appends to a vector and doubles it whenever libjpeg fills it.
struct VectorDestination {
    // `base` comes first for the same cast; `start` is where the JPEG begins in the vector.
    jpeg_destination_mgr base;
    std::vector<std::uint8_t>* out;
    std::size_t start;
};

void initDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    std::vector<std::uint8_t>& out = *dest->out;
    const std::size_t initial = 65536;
    // Opens 65,536 bytes past `start`; the bytes the vector already held stay untouched.
    out.resize(dest->start + initial);
    dest->base.next_output_byte = out.data() + dest->start;
    dest->base.free_in_buffer = initial;
}

boolean emptyOutput(j_compress_ptr cinfo) {
    // Called when the buffer is full; the whole buffer counts as written.
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    std::vector<std::uint8_t>& out = *dest->out;
    const std::size_t used = out.size();
    // Doubles only the JPEG's part. With start 100 and size 65,636, the vector grows to 131,172
    // and writing resumes at offset 65,636 with 65,536 bytes free.
    out.resize(used + (used - dest->start));
    // The data pointer is taken again after resize, because the vector may have moved.
    dest->base.next_output_byte = out.data() + used;
    dest->base.free_in_buffer = out.size() - used;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // Drops the unused tail, so the vector ends right after the JPEG.
    dest->out->resize(dest->out->size() - dest->base.free_in_buffer);
}

bool runCompress(jpeg_compress_struct& cinfo, ErrorManager& err, VectorDestination& dest,
                 const std::uint32_t* pixels, int width, int height, int quality) {
    // Non-zero only on the jump back from errorExit. jpeg_create_compress runs after it, so
    // failures there are caught too.
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.base;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX; // 0x00RRGGBB in little-endian memory
    // The library's defaults (4:2:0 chroma), then the quality: what every reader expects and a
    // third smaller than full-resolution chroma.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Up to 16 row pointers per call, each into the row-major pixels: row r starts at pixels + r ×
    // width.
    JSAMPROW rows[16];
    while (cinfo.next_scanline < cinfo.image_height) {
        JDIMENSION n = 0;
        for (; n < 16 && cinfo.next_scanline + n < cinfo.image_height; ++n) {
            // libjpeg takes non-const rows but only reads them.
            rows[n] = reinterpret_cast<JSAMPROW>(
                const_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(cinfo.next_scanline + n) *
                                                        static_cast<std::size_t>(width)));
        }
        // The next pass rebuilds its rows from next_scanline, so the loop stays right whatever
        // number of rows this call takes.
        jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

bool runDecompress(jpeg_decompress_struct& cinfo, ErrorManager& err, std::span<const std::uint8_t> data,
                   int width, int height, std::uint32_t* out) {
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    // This return skips the jump; the caller still destroys cinfo.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    // The rectangle decides how many pixels we have room for, whatever the image claims.
    if (cinfo.image_width != static_cast<JDIMENSION>(width) ||
        cinfo.image_height != static_cast<JDIMENSION>(height))
        return false;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    // Four components and no scaling mean that each output row fills exactly `width` pixels of
    // `out`.
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height)
        return false;
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
        JDIMENSION n = 0;
        for (; n < 16 && cinfo.output_scanline + n < cinfo.output_height; ++n)
            rows[n] = reinterpret_cast<JSAMPROW>(out + static_cast<std::size_t>(cinfo.output_scanline + n) *
                                                           static_cast<std::size_t>(width));
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, n);
        // Zero rows would make the loop spin forever, so it ends as a failure.
        if (got == 0) return false;
        // The filler byte comes out as 0xFF; our pixels keep it 0.
        std::uint32_t* p = out + static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
        const std::size_t total = static_cast<std::size_t>(got) * static_cast<std::size_t>(width);
        for (std::size_t i = 0; i < total; ++i) p[i] &= 0x00FFFFFF;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

bool encodeJpeg(const std::uint32_t* pixels, int width, int height, int quality,
                std::vector<std::uint8_t>& out) {
    // Sizes outside libjpeg's limit are refused before libjpeg is touched, leaving `out`
    // unchanged.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return false;
    const std::size_t start = out.size();
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    installErrors(err);
    cinfo.err = &err.base;
    VectorDestination dest{};
    dest.base.init_destination = initDestination;
    dest.base.empty_output_buffer = emptyOutput;
    dest.base.term_destination = termDestination;
    dest.out = &out;
    dest.start = start;
    const bool ok = runCompress(cinfo, err, dest, pixels, width, height, quality);
    jpeg_destroy_compress(&cinfo);
    // On failure the partly written JPEG is removed, so `out` keeps only what it held before the
    // call.
    if (!ok) out.resize(start);
    return ok;
}

bool decodeJpeg(std::span<const std::uint8_t> data, int width, int height, std::uint32_t* out) {
    // `out` must hold width × height pixels. Empty data is refused before libjpeg sees it.
    if (width <= 0 || height <= 0 || data.empty()) return false;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    installErrors(err);
    cinfo.err = &err.base;
    const bool ok = runDecompress(cinfo, err, data, width, height, out);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

} // namespace tavlo::project
