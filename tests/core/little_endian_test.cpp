/*
 * Checks the little-endian store, append and load helpers for 16-, 32- and 64-bit unsigned and
 * signed integers. Each case value is stored at an odd offset in a byte buffer, appended after one
 * byte of a string and appended into an empty vector. Every result is compared with the bytes
 * written out by hand, and the value is then loaded back from both the buffer and the string.
 */
#include "core/little_endian.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavlo {
namespace {

// Each value stored, appended and loaded again at an odd (unaligned) place; the bytes are checked
// against the little-endian form written out by hand.
template <typename T> struct Case {
    T value;
    // The expected bytes, least significant first.
    std::vector<std::uint8_t> bytes;
};

// Append arrives as a generic lambda, so one argument serves both the std::string and the
// std::vector overloads.
template <typename T, typename Store, typename Append, typename Load>
void roundTrips(const std::vector<Case<T>>& cases, Store store, Append append, Load load) {
    for (const Case<T>& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << +c.value);
        // One spare leading byte puts the store and the load at buf + 1, so the access can sit off
        // the alignment of T.
        std::uint8_t buf[1 + sizeof(T)] = {};
        store(buf + 1, c.value);
        EXPECT_EQ(std::vector<std::uint8_t>(buf + 1, buf + 1 + sizeof(T)), c.bytes);
        EXPECT_EQ(load(buf + 1), c.value);
        // The leading "x" must survive, which shows that append adds after existing content
        // instead of overwriting it.
        std::string s = "x";
        append(s, c.value);
        ASSERT_EQ(s.size(), 1 + sizeof(T));
        EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 1, s.end()), c.bytes);
        EXPECT_EQ(load(s.data() + 1), c.value);
        std::vector<std::uint8_t> v;
        append(v, c.value);
        EXPECT_EQ(v, c.bytes);
    }
}

TEST(LittleEndian, UnsignedBoundaries) {
    // 0x00FF and 0x0100 sit on either side of the carry into the second byte.
    roundTrips<std::uint16_t>(
        {{0, {0, 0}}, {1, {1, 0}}, {0x00FF, {0xFF, 0}}, {0x0100, {0, 1}}, {0xFFFF, {0xFF, 0xFF}}},
        le::storeU16, [](auto& o, std::uint16_t v) { le::appendU16(o, v); }, le::loadU16);
    roundTrips<std::uint32_t>(
        {{0, {0, 0, 0, 0}},
         {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
         {0x80000000, {0, 0, 0, 0x80}},
         {0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1}},
         {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}}},
        le::storeU32, [](auto& o, std::uint32_t v) { le::appendU32(o, v); }, le::loadU32);
    // 0x0102030405060708 comes out as 8 down to 1, one distinct byte per position, so any swapped
    // pair shows.
    roundTrips<std::uint64_t>(
        {{0, {0, 0, 0, 0, 0, 0, 0, 0}},
         {0xFF00000000000016ull, {0x16, 0, 0, 0, 0, 0, 0, 0xFF}}, // the wide table mark
         {0x0102030405060708ull, {8, 7, 6, 5, 4, 3, 2, 1}},
         {0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
        le::storeU64, [](auto& o, std::uint64_t v) { le::appendU64(o, v); }, le::loadU64);
}

// The minimum of each signed width is the sign bit alone: a last byte of 0x80 with zeros below it.
TEST(LittleEndian, NegativeNumbersAndSignedBoundaries) {
    roundTrips<std::int16_t>(
        {{-1, {0xFF, 0xFF}},
         {-29999, {0xD1, 0x8A}}, // "no pointer end" as stored
         {std::numeric_limits<std::int16_t>::min(), {0, 0x80}},
         {std::numeric_limits<std::int16_t>::max(), {0xFF, 0x7F}}},
        le::storeI16, [](auto& o, std::int16_t v) { le::appendI16(o, v); }, le::loadI16);
    // In two's complement, -99999 is 2^32 − 99999 = 0xFFFE7961, hence the bytes 61 79 FE FF.
    roundTrips<std::int32_t>(
        {{-1, {0xFF, 0xFF, 0xFF, 0xFF}},
         {-99999, {0x61, 0x79, 0xFE, 0xFF}},
         {std::numeric_limits<std::int32_t>::min(), {0, 0, 0, 0x80}},
         {std::numeric_limits<std::int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}}},
        le::storeI32, [](auto& o, std::int32_t v) { le::appendI32(o, v); }, le::loadI32);
    roundTrips<std::int64_t>(
        {{-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         {std::numeric_limits<std::int64_t>::min(), {0, 0, 0, 0, 0, 0, 0, 0x80}},
         {std::numeric_limits<std::int64_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
        le::storeI64, [](auto& o, std::int64_t v) { le::appendI64(o, v); }, le::loadI64);
}

} // namespace
} // namespace tavlo
