#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gathor/link/archive_date.h"
#include "gathor/link/baud_rates.h"
#include "gathor/link/block_crc.h"
#include "gathor/link/byte_order.h"
#include "gathor/link/hex_text.h"

namespace gathor {
namespace {

TEST(BaudRatesTable, IndexAndSpeedBothWays) {
    const std::uint32_t expected[] = {9600, 19200, 28800, 38400, 57600, 115200};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(BaudRateOfIndex(i), expected[i]);
        EXPECT_EQ(BaudIndexOf(expected[i]), i);
    }
    EXPECT_EQ(BaudRateOfIndex(-1), 9600u);
    EXPECT_EQ(BaudRateOfIndex(6), 9600u);
    EXPECT_FALSE(BaudIndexOf(4800).has_value());
}

TEST(HexText, EncodesUpperCaseWithoutSeparators) {
    const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
    EXPECT_EQ(HexEncode(bytes, 5), "000FA5FF10");
    EXPECT_EQ(HexEncode(bytes, 0), "");
    std::uint8_t back[5] = {};
    ASSERT_TRUE(HexDecode(back, HexEncode(bytes, 5), 5));
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 5),
              std::vector<std::uint8_t>(bytes, bytes + 5));
}

TEST(HexText, DecodingRefusesShortTextAndAnythingButUpperCaseDigits) {
    struct Case {
        std::string text;
        std::size_t count;
        bool ok;
        std::vector<std::uint8_t> written;  // dest starts as 0xEE
    };
    const Case
        cases[] =
            {
                {"0A1B", 2, true, {0x0A, 0x1B}},
                {"0A1B99", 2, true, {0x0A, 0x1B}},  // only the first 2*count characters matter
                {"0A1", 2, false, {0xEE, 0xEE}},    // too short: nothing written
                {"0Aab", 2, false, {0x0A, 0xEE}},   // lower case fails where it stands
                {"0a1B", 2, false, {0xEE, 0xEE}},
                {"0A G", 2, false, {0x0A, 0xEE}},
                {"", 0, true, {}},
            };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> dest(c.written.size(), 0xEE);
        EXPECT_EQ(HexDecode(dest.data(), c.text, c.count), c.ok) << c.text;
        EXPECT_EQ(dest, c.written) << c.text;
    }
}

TEST(ByteOrder, LittleEndianWordsAndBcdDigits) {
    constexpr std::array<std::uint8_t, 4> word = {0x78, 0x56, 0x34, 0x12};
    static_assert(Le32(word) == 0x12345678u);
    static_assert(Le24(std::span(word).first<3>()) == 0x345678u);
    const std::array<std::uint8_t, 4> top = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Le32(top), 0xFFFFFFFFu);  // no sign creeps in
    const std::pair<std::uint8_t, int> digits[] = {{0x00, 0},  {0x09, 9},  {0x10, 10}, {0x59, 59},
                                                   {0x99, 99}, {0x1A, 20}, {0xFF, 165}};
    for (auto [byte, value] : digits) EXPECT_EQ(BcdValue(byte), value) << int(byte);
}

TEST(ArchiveDateRule, BcdBytesGiveTheCalendarTime) {
    const std::uint8_t bytes[] = {0x13, 0x05, 0x11, 0x24};
    const std::uint32_t value = ArchiveDateValue(bytes);
    EXPECT_EQ(value, 0x24110513u);
    EXPECT_TRUE(ArchiveDateCheck(value));
    EXPECT_EQ(ArchiveDate(value), (DateTime{2024, 11, 5, 13, 0, 0}));

    std::array<std::uint8_t, 16> timer{};
    timer[4] = 0x23;
    timer[7] = 0x31;
    timer[8] = 0x12;
    timer[9] = 0x99;
    EXPECT_EQ(ArchiveDate(TimerImageDateValue(timer)), (DateTime{2099, 12, 31, 23, 0, 0}));
}

TEST(ArchiveDateRule, CheckRefusesOutOfRangeFields) {
    struct Case {
        std::uint8_t b[4];
        bool ok;
    };
    const Case cases[] = {
        {{0x13, 0x05, 0x11, 0x24}, true},  {{0x13, 0x05, 0x13, 0x24}, false},  // month 13
        {{0x24, 0x05, 0x11, 0x24}, false},                                     // hour 24
        {{0x00, 0x01, 0x01, 0x00}, true},  {{0x00, 0x00, 0x01, 0x00}, false},  // day 0
        {{0x00, 0x32, 0x01, 0x00}, false}, {{0x00, 0x01, 0x00, 0x00}, false},  // day 32, month 0
        {{0xFF, 0xFF, 0xFF, 0xFF}, false},                                     // erased slot
        {{0x00, 0x01, 0x01, 0xA0}, false},                                     // year digits 100
        {{0x00, 0x31, 0x02, 0x24}, true},  // 31 February passes the check ...
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveDateCheck(ArchiveDateValue(c.b)), c.ok) << int(c.b[0]);
    // ... but is no calendar time.
    EXPECT_FALSE(ArchiveDate(0x24023100).IsValid());
}

TEST(BlockCrcValue, MatchesStandardCheckValuesAndTrailer) {
    const std::string digits = "123456789";
    EXPECT_EQ(BlockCrc({reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()}),
              0xCBF43926u);
    EXPECT_EQ(BlockCrc({}), 0u);
    std::uint8_t block[13] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x26, 0x39, 0xF4, 0xCB};
    EXPECT_TRUE(BlockCrcMatches(block));
    EXPECT_FALSE(BlockCrcMatches(std::span(block).first(3)));  // shorter than a trailer: no
    block[12] ^= 1;
    EXPECT_FALSE(BlockCrcMatches(block));
}

}  // namespace
}  // namespace gathor
