/*
 * Builds and parses the image record stream in little-endian order. ByteWriter appends each value
 * to the end of a vector the caller owns. The free put/get functions write or read one value at a
 * fixed pointer. ByteReader walks a span with a position that only moves forward.
 */
#pragma once
// Explicit little-endian reading and writing of the image record stream. The reader is bounded by
// the bytes it was given: every read past the end fails and leaves the target unchanged.
#include "core/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tavlo::project {

class ByteWriter {
public:
    // Holds a reference, not a copy: the vector must outlive the writer, and each value lands
    // after whatever the vector already held.
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) { le::appendU16(out_, v); }
    void i16(std::int16_t v) { le::appendI16(out_, v); }
    void u32(std::uint32_t v) { le::appendU32(out_, v); }
    void u64(std::uint64_t v) { le::appendU64(out_, v); }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    std::size_t size() const { return out_.size(); }
    std::vector<std::uint8_t>& buffer() { return out_; }

private:
    std::vector<std::uint8_t>& out_;
};

// No bounds of their own: `p` must point at four bytes (eight for putU64At) that the caller owns.
inline void putU32At(std::uint8_t* p, std::uint32_t v) { le::storeU32(p, v); }
inline std::uint32_t getU32At(const std::uint8_t* p) { return le::loadU32(p); }
inline void putU64At(std::uint8_t* p, std::uint64_t v) { le::storeU64(p, v); }

class ByteReader {
public:
    // The span is a view: the bytes must outlive the reader and every span that take() hands out.
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    // Points at the next unread byte; at the end it is one past the last byte and must not be
    // read.
    const std::uint8_t* current() const { return data_.data() + pos_; }

    bool u8(std::uint8_t& v) {
        if (remaining() < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (remaining() < 2) return false;
        v = le::loadU16(data_.data() + pos_);
        pos_ += 2;
        return true;
    }
    bool i16(std::int16_t& v) {
        std::uint16_t u;
        if (!u16(u)) return false;
        // The same 16 bits read as two's complement: 0xFFFF gives -1, 0x8000 gives -32768.
        v = static_cast<std::int16_t>(u);
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = getU32At(data_.data() + pos_);
        pos_ += 4;
        return true;
    }
    // A view of the next `size` bytes, consumed; false (nothing consumed) when fewer are left.
    bool take(std::size_t size, std::span<const std::uint8_t>& out) {
        if (remaining() < size) return false;
        out = data_.subspan(pos_, size);
        pos_ += size;
        return true;
    }
    // Afterwards atEnd() is true and every read fails.
    void skipToEnd() { pos_ = data_.size(); }
    void advance(std::size_t n) { pos_ += n; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

} // namespace tavlo::project
