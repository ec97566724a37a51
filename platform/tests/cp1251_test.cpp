#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1251ToUtf8(byte);
        EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, MapsKnownCharacters) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},  {0xC0, "А"}, {0xDF, "Я"},      {0xE0, "а"},      {0xFF, "я"}, {0xA8, "Ё"},
        {0xB8, "ё"}, {0xB9, "№"}, {0xB0, "°"},      {0x96, "–"},      {0x97, "—"}, {0xAB, "«"},
        {0xBB, "»"}, {0x88, "€"}, {0xA0, "\u00A0"}, {0x98, "\u0098"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    }
    EXPECT_EQ(Cp1251ToUtf8("\xC2\xE5\xE4\xEE\xEC\xEE\xF1\xF2\xFC"), "Ведомость");
    EXPECT_EQ(Utf8ToCp1251("Ведомость"), "\xC2\xE5\xE4\xEE\xEC\xEE\xF1\xF2\xFC");
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\u4E2Db"), "a?b");      // CJK has no Windows-1251 byte
    EXPECT_EQ(Utf8ToCp1251("x\U0001F600y"), "x?y");  // neither has an emoji
    EXPECT_EQ(Utf8ToCp1251("\xC3"), "?");            // cut sequence
    EXPECT_EQ(Utf8ToCp1251("\xFF\xFE"), "??");       // invalid lead bytes
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "?");        // overlong '/'
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "?");    // surrogate
    EXPECT_EQ(Utf8ToCp1251(""), "");

    // The exact form refuses what the plain one would turn into '?', and keeps a real '?'.
    EXPECT_EQ(Utf8ToCp1251Exactly("Котельная №1?"),
              "\xCA\xEE\xF2\xE5\xEB\xFC\xED\xE0\xFF \xB9"
              "1?");
    EXPECT_EQ(Utf8ToCp1251Exactly(""), "");
    for (const char* bad : {"a\u4E2Db", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "ok\xFF"})
        EXPECT_EQ(Utf8ToCp1251Exactly(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace platform
