#include "teplix/current/current_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace teplix {
namespace {

using BlockA = std::array<std::uint8_t, kBlockASize>;
using BlockC = std::array<std::uint8_t, kBlockCSize>;

// Distinct bytes everywhere, so that a field taken from the wrong source shows.
BlockA PatternA() {
    BlockA a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t i = 190; i <= 224; ++i) a[i] = 0;  // no fault unless a test sets one
    return a;
}

BlockC PatternC() {
    BlockC c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i * 11 + 5);
    c[4] = 4;  // scheme 4 is kept as read
    return c;
}

std::uint32_t U24(const auto& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16;
}

TEST(DecodeCurrent, TakesEveryFieldFromItsSourceAndLeavesTheRestZero) {
    const BlockA a = PatternA();
    const BlockC c = PatternC();
    const CurrentRecord r = DecodeCurrent(a, c);

    std::array<bool, CurrentRecord::kSize> covered{};
    auto u8 = [&](std::size_t off, std::uint8_t want) {
        EXPECT_EQ(r.U8(off), want) << "offset " << off;
        covered[off] = true;
    };
    auto u32 = [&](std::size_t off, std::uint32_t want) {
        EXPECT_EQ(r.U32(off), want) << "offset " << off;
        for (std::size_t i = 0; i < 4; ++i) covered[off + i] = true;
    };
    const std::size_t bcdSources[] = {0, 2, 4, 7, 8, 9};
    for (std::size_t i = 0; i < 6; ++i) u8(i, a[bcdSources[i]]);
    for (std::size_t i = 0; i < 14; ++i) u8(6 + i, a[10 + i < 20 ? 10 + i : 30 + i - 10]);
    for (std::size_t group = 0; group < 6; ++group) {
        for (std::size_t ch = 0; ch < 4; ++ch) {
            u32(20 + 16 * group + 4 * ch, U24(a, 62 + 12 * group + 3 * ch));
        }
    }
    u32(116, U24(a, 142));
    u8(120, a[145]);
    u32(124, U24(c, 0));
    u8(128, c[3]);
    u8(129, 4);
    u8(130, c[7]);
    u8(131, c[8]);
    for (std::size_t i = 0; i < 16; ++i) u8(132 + i, c[9 + i]);
    u8(148, c[28]);
    for (std::size_t i = 0; i < 12; ++i) u8(150 + i, c[35 + i]);
    for (std::size_t i = 0; i < 5; ++i) {
        u32(164 + 12 * i, U24(a, 146 + 4 * i));
        u32(168 + 12 * i, U24(a, 166 + 4 * i));
        u8(172 + 12 * i, a[149 + 4 * i]);
        u8(173 + 12 * i, a[169 + 4 * i]);
    }
    u8(222, 0);
    u8(223, c[57]);
    for (std::size_t off = 0; off < CurrentRecord::kSize; ++off) {
        if (!covered[off]) {
            EXPECT_EQ(r.U8(off), 0) << "unlisted offset " << off;
        }
    }

    // The accessors read the same fields.
    EXPECT_EQ(r.Heat(3), U24(a, 128));
    EXPECT_EQ(r.TimeRegister(2, 4).hours, U24(a, 182));
    EXPECT_EQ(r.TimeRegister(2, 4).minutes, a[185]);
    EXPECT_EQ(r.GmaxExponent(4), c[18]);
    EXPECT_EQ(r.PulseMantissa(3), c[21]);
}

TEST(DecodeCurrent, FaultFlagFromErrorCodesAndStatusBits) {
    struct Case {
        std::size_t at;
        std::uint8_t value;
        bool fault;
    };
    const Case cases[] = {
        {190, 0x01, true},  {223, 0x80, true},  {208, 0x10, true},   // error codes
        {191, 0x01, true},  {224, 0x02, true},  {194, 0x03, true},   // status bits 0 and 1
        {191, 0xFC, false}, {224, 0x04, false},                      // other status bits
        {189, 0xFF, false}, {192, 0xFF, false}, {225, 0xFF, false},  // not error bytes
    };
    for (const Case& k : cases) {
        BlockA a = PatternA();
        a[k.at] = k.value;
        const CurrentRecord r = DecodeCurrent(a, PatternC());
        EXPECT_EQ(r.FaultFlag(), k.fault) << "A[" << k.at << "] = " << int{k.value};
        EXPECT_EQ(r.U8(CurrentRecord::kFaultFlag), k.fault ? 1 : 0);
    }
}

TEST(DecodeCurrent, NormalisesTheMeterSchemeNumber) {
    struct Case {
        std::uint8_t c4, c5, variant;
        std::uint8_t scheme, newVariant, version;  // version 0x77 = as read
    };
    constexpr std::uint8_t kRead = 0x77;
    const Case cases[] = {
        {1, 0x00, 0, 10, 1, 1},     {1, 0xEF, 2, 10, 1, 1},  // bit 4 clear wins
        {1, 0x10, 2, 7, 1, 1},      {1, 0x10, 0, 1, 0, kRead},   {2, 0x00, 2, 6, 2, kRead},
        {2, 0x20, 0, 2, 0, kRead},  {3, 0x00, 2, 14, 2, 1},      {3, 0x00, 1, 3, 1, kRead},
        {3, 0x00, 3, 3, 3, kRead},  {4, 0x30, 2, 4, 2, kRead},   {5, 0x00, 2, 7, 1, 2},
        {5, 0x00, 1, 5, 1, kRead},  {6, 0x20, 1, 8, 1, kRead},   {6, 0x00, 1, 6, 1, kRead},
        {6, 0x20, 2, 6, 2, kRead},  {7, 0x00, 0, 9, 0, kRead},   {8, 0xFF, 2, 11, 2, kRead},
        {9, 0x00, 0, 12, 0, kRead}, {10, 0x00, 0, 13, 0, kRead}, {11, 0x00, 0, 15, 0, kRead},
        {0, 0x00, 0, 0, 0, kRead},  {12, 0x00, 0, 12, 0, kRead}, {200, 0x00, 0, 200, 0, kRead},
    };
    for (const Case& k : cases) {
        BlockC c = PatternC();
        c[3] = kRead;
        c[4] = k.c4;
        c[5] = k.c5;
        c[57] = k.variant;
        const CurrentRecord r = DecodeCurrent(PatternA(), c);
        SCOPED_TRACE(testing::Message() << "C[4]=" << int{k.c4} << " C[5]=" << int{k.c5}
                                        << " variant=" << int{k.variant});
        EXPECT_EQ(r.SchemeCode(), k.scheme);
        EXPECT_EQ(r.VariantByte(), k.newVariant);
        EXPECT_EQ(r.VersionByte(), k.version);
    }
}

}  // namespace
}  // namespace teplix
