#include "teplix/current/tech_layout.h"

#include <gtest/gtest.h>

#include "record_test_util.h"

namespace teplix {
namespace {

using R = CurrentRecord;
using test::RecordWithScheme;

std::vector<std::string> Labels(const CTechLayout& layout) {
    std::vector<std::string> labels;
    for (const TechRow& row : layout.Rows()) labels.push_back(row.label);
    return labels;
}

std::string ValueOf(const CTechLayout& layout, const std::string& label) {
    for (const TechRow& row : layout.Rows()) {
        if (row.label == label) return row.value;
    }
    return "<no row " + label + ">";
}

const std::vector<std::string> kHead = {"Схема", "Номер", "Версия"};
const std::vector<std::string> kCh1 = {"D1, мм", "G1max, м^3", "G1min, м^3"};
const std::vector<std::string> kCh2 = {"D2, мм", "G2max, м^3", "G2min, м^3"};
const std::vector<std::string> kCh3Pulse = {"D3, мм", "Вес3, м^3/имп"};
const std::vector<std::string> kCh4Pulse = {"D4, мм", "Вес4, м^3/имп"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(CTechLayout, LayoutPageAndChannelsByScheme) {
    using K = CTechLayout::Kind;
    struct Case {
        std::uint8_t scheme, variant;
        K kind;
        int height;
        std::vector<std::string> labels;
        const char* name;
    };
    const auto all4 = Join({kHead, kCh1, kCh2, kCh3Pulse, kCh4Pulse});
    const auto upTo3 = Join({kHead, kCh1, kCh2, kCh3Pulse});
    const auto upTo2 = Join({kHead, kCh1, kCh2});
    const Case cases[] = {
        {1, 0, K::A, 1100, all4, "1"},
        {4, 0, K::A, 1100, all4, "4"},
        {7, 0, K::A, 1100, all4, "5*"},
        {8, 0, K::A, 1100, upTo3, "6"},
        {10, 0, K::A, 1100, all4, "1*"},
        {11, 0, K::A, 1100, all4, "8"},
        {13, 0, K::A, 1100, all4, "10"},
        {15, 0, K::A, 1100, all4, "11"},
        {2, 0, K::B, 900, upTo3, "2"},
        {9, 0, K::B, 900, upTo3, "7"},
        {12, 0, K::B, 900, upTo3, "9"},
        {3, 1, K::C, 620, upTo2, "3"},
        {3, 2, K::C, 620, Join({kHead, kCh1}), "3*"},
        {14, 2, K::C, 620, Join({kHead, kCh1}), "14*"},
        {14, 0, K::C, 620, upTo2, "14"},
        {5, 2, K::D, 620, upTo2, "5"},
        {6, 1, K::E, 600, upTo2, "2*"},
    };
    for (const Case& k : cases) {
        const CurrentRecord r = RecordWithScheme(k.scheme, k.variant);
        const auto layout = CTechLayout::ForRecord(r);
        ASSERT_TRUE(layout) << int{k.scheme};
        SCOPED_TRACE(testing::Message()
                     << "scheme " << int{k.scheme} << " variant " << int{k.variant});
        EXPECT_EQ(layout->GetKind(), k.kind);
        EXPECT_EQ(layout->Width(), 640);
        EXPECT_EQ(layout->Height(), k.height);
        EXPECT_EQ(layout->GetSize(), (TechRect{0, 0, 640, k.height}));
        EXPECT_EQ(Labels(*layout), k.labels);
        EXPECT_EQ(ValueOf(*layout, "Схема"), k.name);
    }
    for (std::uint8_t bad : {0, 16, 255}) {
        const CurrentRecord r = RecordWithScheme(bad);
        EXPECT_FALSE(CTechLayout::ForRecord(r)) << int{bad};
    }
}

TEST(CTechLayout, RowPositionsAndRectangles) {
    CurrentRecord r = RecordWithScheme(1);
    r.SetU8(R::kInputFlags, 0x01);  // channel 3 frequency: 4 rows; channel 4 pulse: 2 rows
    const auto layout = CTechLayout::ForRecord(r);
    ASSERT_TRUE(layout);
    std::vector<int> ys;
    for (const TechRow& row : layout->Rows()) ys.push_back(row.y);
    const std::vector<int> want = {50,  100, 150,       // head
                                   250, 300, 350,       // channel 1
                                   450, 500, 550,       // channel 2
                                   650, 700, 750, 800,  // channel 3
                                   900, 950};           // channel 4
    EXPECT_EQ(ys, want);
    const TechRow row = layout->Rows()[3];
    EXPECT_EQ(row.LabelRect(), (TechRect{0, 250, 300, 290}));
    EXPECT_EQ(row.FrameRect(), (TechRect{320, 250, 620, 290}));
    EXPECT_EQ(row.ValueRect(), (TechRect{330, 250, 600, 290}));
    EXPECT_LE(ys.back() + 40, layout->Height());
}

TEST(CTechLayout, ValuesOfTheConfiguration) {
    CurrentRecord r = RecordWithScheme(2);  // layout B, channels 1..3
    r.SetU32(R::kSerialNumber, 70123);
    r.SetU8(R::kVersion, 5);
    r.SetU8(R::kSizeCode1, 4);
    r.SetU8(R::kGminPercent, 2);
    r.SetU8(R::kSizeCode2, 27);  // unknown size code: no DN, no Gmax
    r.SetU8(R::kGminPercent + 1, 50);
    r.SetU8(R::kDn3, 80);
    r.SetU8(R::kInputFlags, 0x01);
    r.SetU8(R::kMaxFrequency3, 10);
    r.SetU8(R::kGmaxMantissa3, 50);
    r.SetU8(R::kGmaxExponent3, 2);
    r.SetU8(R::kGminPercent + 2, 4);
    const auto layout = CTechLayout::ForRecord(r);
    ASSERT_TRUE(layout);
    EXPECT_EQ(ValueOf(*layout, "Номер"), "70123");
    EXPECT_EQ(ValueOf(*layout, "Версия"), "106");
    EXPECT_EQ(ValueOf(*layout, "D1, мм"), "15");
    EXPECT_EQ(ValueOf(*layout, "G1max, м^3"), "2.500000");
    EXPECT_EQ(ValueOf(*layout, "G1min, м^3"), "0.050000");
    EXPECT_EQ(ValueOf(*layout, "D2, мм"), "0");
    EXPECT_EQ(ValueOf(*layout, "G2max, м^3"), "0.000000");
    EXPECT_EQ(ValueOf(*layout, "D3, мм"), "80");
    EXPECT_EQ(ValueOf(*layout, "F3max, кГц"), "10");
    EXPECT_EQ(ValueOf(*layout, "G3max, м^3"), "50.0000");
    EXPECT_EQ(ValueOf(*layout, "G3min, м^3"), "2.0000");

    // Pulse input: the weight row replaces the three frequency rows.
    r.SetU8(R::kInputFlags, 0);
    r.SetU8(R::kPulseMantissa3, 25);
    r.SetU8(R::kPulseExponent3, 1);
    EXPECT_EQ(ValueOf(*layout, "Вес3, м^3/имп"), "2.5000");  // the layout reads the record live
    r.SetU8(R::kPulseExponent3, 9);                          // capped at 10^4
    EXPECT_EQ(ValueOf(*layout, "Вес3, м^3/имп"), "2500.0000");
}

// The view keeps its layout when a new record has an unknown scheme (it shows message 137 and
// its window closes later); drawing it until then must not read outside the name table.
TEST(CTechLayout, LayoutOfARecordThatChangesToAnUnknownScheme) {
    CurrentRecord r = RecordWithScheme(1);
    const auto layout = CTechLayout::ForRecord(r);
    ASSERT_TRUE(layout);
    for (std::uint8_t scheme : {0, 16, 200, 255}) {
        r.SetU8(R::kScheme, scheme);
        EXPECT_EQ(layout->SchemeName(), "") << int{scheme};
        EXPECT_EQ(layout->Rows().size(), 13u) << int{scheme};
    }
}

// Scheme 3 with variant 2 arrives from the meter as code 14 and is named 14*.
TEST(CTechLayout, MeterSchemeThreeVariantTwo) {
    std::array<std::uint8_t, kBlockASize> a{};
    std::array<std::uint8_t, kBlockCSize> c{};
    c[4] = 3;
    c[57] = 2;
    const CurrentRecord r = DecodeCurrent(a, c);
    const auto layout = CTechLayout::ForRecord(r);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetKind(), CTechLayout::Kind::C);
    EXPECT_EQ(layout->SchemeName(), "14*");
    EXPECT_EQ(ValueOf(*layout, "Версия"), "1302");
}

}  // namespace
}  // namespace teplix
