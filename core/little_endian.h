#pragma once
// Explicit little-endian loads and stores of the file formats: never a raw pointer cast, so the
// bytes mean the same on every host and unaligned places are fine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace tavlo::le {

namespace detail {
template <typename U> inline U load(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    U v = 0;
    for (std::size_t i = sizeof(U); i-- > 0;) v = U((v << 8) | b[i]);
    return v;
}
template <typename U> inline void store(void* p, U v) {
    auto* b = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < sizeof(U); ++i) b[i] = std::uint8_t(v >> (8 * i));
}
template <typename U, typename Bytes> inline void append(Bytes& out, U v) {
    using Byte = typename Bytes::value_type;
    static_assert(sizeof(Byte) == 1);
    // Byte by byte: a range insert from a small array trips GCC 12's bounds warning.
    for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(Byte(std::uint8_t(v >> (8 * i))));
}
} // namespace detail

inline std::uint16_t loadU16(const void* p) {
    return detail::load<std::uint16_t>(p);
}
inline std::uint32_t loadU32(const void* p) {
    return detail::load<std::uint32_t>(p);
}
inline std::uint64_t loadU64(const void* p) {
    return detail::load<std::uint64_t>(p);
}
inline std::int16_t loadI16(const void* p) {
    return std::int16_t(loadU16(p));
}
inline std::int32_t loadI32(const void* p) {
    return std::int32_t(loadU32(p));
}
inline std::int64_t loadI64(const void* p) {
    return std::int64_t(loadU64(p));
}

inline void storeU16(void* p, std::uint16_t v) {
    detail::store(p, v);
}
inline void storeU32(void* p, std::uint32_t v) {
    detail::store(p, v);
}
inline void storeU64(void* p, std::uint64_t v) {
    detail::store(p, v);
}
inline void storeI16(void* p, std::int16_t v) {
    storeU16(p, std::uint16_t(v));
}
inline void storeI32(void* p, std::int32_t v) {
    storeU32(p, std::uint32_t(v));
}
inline void storeI64(void* p, std::int64_t v) {
    storeU64(p, std::uint64_t(v));
}

// Appends to a byte string (std::string or std::vector<std::uint8_t>).
template <typename Bytes> inline void appendU16(Bytes& out, std::uint16_t v) {
    detail::append(out, v);
}
template <typename Bytes> inline void appendU32(Bytes& out, std::uint32_t v) {
    detail::append(out, v);
}
template <typename Bytes> inline void appendU64(Bytes& out, std::uint64_t v) {
    detail::append(out, v);
}
template <typename Bytes> inline void appendI16(Bytes& out, std::int16_t v) {
    appendU16(out, std::uint16_t(v));
}
template <typename Bytes> inline void appendI32(Bytes& out, std::int32_t v) {
    appendU32(out, std::uint32_t(v));
}
template <typename Bytes> inline void appendI64(Bytes& out, std::int64_t v) {
    appendU64(out, std::uint64_t(v));
}

} // namespace tavlo::le
