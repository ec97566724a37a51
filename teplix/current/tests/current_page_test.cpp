#include "teplix/current/current_page.h"

#include <gtest/gtest.h>

#include <map>

#include "record_test_util.h"

namespace teplix {
namespace {

using R = CurrentRecord;
using test::RecordWithScheme;

std::map<std::string, std::string> AsMap(const std::vector<ReportVariable>& vars) {
    std::map<std::string, std::string> m;
    for (const auto& v : vars) m[v.name] = v.text;
    return m;
}

TEST(ChooseCurrentTemplate, FileBySchemeCode) {
    using Status = CurrentTemplateChoice::Status;
    const std::pair<int, const char*> files[] = {
        {1, "Current1a.rpt"},  {2, "Current2.rpt"},   {3, "Current3.rpt"},   {4, "Current4.rpt"},
        {5, "Current5.rpt"},   {6, "Current6.rpt"},   {7, "Current7.rpt"},   {8, "Current8.rpt"},
        {9, "Current8.rpt"},   {10, "Current1w.rpt"}, {11, "Current1.rpt"},  {12, "Current9.rpt"},
        {13, "Current10.rpt"}, {14, "Current0.rpt"},  {15, "Current11.rpt"},
    };
    for (const auto& [scheme, file] : files) {
        const auto choice =
            ChooseCurrentTemplate(RecordWithScheme(static_cast<std::uint8_t>(scheme), 1));
        EXPECT_EQ(choice.status, Status::Ok) << scheme;
        EXPECT_EQ(choice.fileName, file) << scheme;
    }
    EXPECT_EQ(ChooseCurrentTemplate(RecordWithScheme(3, 2)).status, Status::NoTemplate);
    EXPECT_EQ(ChooseCurrentTemplate(RecordWithScheme(3, 2)).fileName, "");
    EXPECT_EQ(ChooseCurrentTemplate(RecordWithScheme(0)).status, Status::UnsupportedScheme);
    EXPECT_EQ(ChooseCurrentTemplate(RecordWithScheme(16)).status, Status::UnsupportedScheme);
    EXPECT_EQ(ChooseCurrentTemplate(RecordWithScheme(255)).status, Status::UnsupportedScheme);
}

// A scheme-1 record as the meter sends it with C[5] bit 4 clear is shown as scheme 1*.
TEST(ChooseCurrentTemplate, DecodedSchemeOneWithoutBitFourUsesTheStarredPage) {
    std::array<std::uint8_t, kBlockASize> a{};
    std::array<std::uint8_t, kBlockCSize> c{};
    c[4] = 1;
    c[5] = 0x0F;
    EXPECT_EQ(ChooseCurrentTemplate(DecodeCurrent(a, c)).fileName, "Current1w.rpt");
}

// A record of every kind of field with its expected texts, the whole list in order.
TEST(FillVariables, EveryVariableInOrder) {
    CurrentRecord r = RecordWithScheme(1);
    r.SetU8(R::kSeconds, 0x59);
    r.SetU8(R::kMinutes, 0x30);
    r.SetU8(R::kHours, 0x12);
    r.SetU8(R::kDay, 0x07);
    r.SetU8(R::kMonth, 0x03);
    r.SetU8(R::kYear, 0x26);
    r.SetU32(R::kSerialNumber, 123456);
    r.SetU8(R::kSizeCode1, 9);   // class 1
    r.SetU8(R::kSizeCode2, 26);  // class 4
    r.SetU32(R::kHeat + 0, 123456);
    r.SetU32(R::kHeat + 4, 98765);
    r.SetU32(R::kVolume + 0, 4567);
    r.SetU32(R::kMass + 0, 4568);
    r.SetU32(R::kVolume + 4, 7654321);
    r.SetU32(R::kMass + 4, 7);
    r.SetU32(R::kPower + 0, 1163);
    r.SetU32(R::kPower + 4, 2326);
    r.SetU32(R::kFlowM + 0, 1234);
    r.SetU32(R::kFlowT + 0, 5);
    r.SetU32(R::kFlowM + 4, 10);
    r.SetU32(R::kFlowT + 4, 0);
    r.SetU16(R::kTemperatures + 0, 7015);
    r.SetU16(R::kTemperatures + 2, 7530);
    r.SetU16(R::kTemperatures + 4, 5000);
    r.SetU16(R::kTemperatures + 6, 4000);
    r.SetU16(R::kTemperatures + 8, 4100);
    r.SetU32(R::kOperatingHours, 12345);
    r.SetU8(R::kOperatingMinutes, 7);
    for (int i = 0; i < 5; ++i) {
        const std::size_t base = R::kTimeRegisters + 12 * static_cast<std::size_t>(i);
        r.SetU32(base, 100 + static_cast<std::uint32_t>(i));
        r.SetU32(base + 4, 200 + static_cast<std::uint32_t>(i));
        r.SetU8(base + 8, static_cast<std::uint8_t>(i));
        r.SetU8(base + 9, static_cast<std::uint8_t>(50 + i));
    }
    r.SetU16(R::kPressure1, 61234);
    r.SetU16(R::kPressure2, 500);
    // Channel 3: frequency input, Gmax exponent 2. Channel 4: pulse input, weight exponent 1.
    r.SetU8(R::kInputFlags, 0x01);
    r.SetU8(R::kGmaxExponent3, 2);
    r.SetU8(R::kPulseExponent3 + 1, 1);
    r.SetU32(R::kHeat + 8, 123456);
    r.SetU32(R::kHeat + 12, 123456);
    r.SetU32(R::kVolume + 8, 1500);
    r.SetU32(R::kMass + 8, 1501);
    r.SetU32(R::kVolume + 12, 1500);
    r.SetU32(R::kMass + 12, 3);
    r.SetU32(R::kPower + 8, 2500);
    r.SetU32(R::kPower + 12, 2500);
    r.SetU32(R::kFlowM + 8, 12345);
    r.SetU32(R::kFlowT + 8, 1);
    r.SetU32(R::kFlowM + 12, 12345);

    const std::vector<ReportVariable> want = {
        {"DEVNUM", "123456"}, {"TIME", "12:30:59"}, {"DATE", "07/03/26"}, {"Q1_V", "123.456"},
        {"Q2_V", "98765"},    {"Q1_K", "106.172"},  {"Q2_K", "84938"},    {"V1", "45.67"},
        {"M1", "45.68"},      {"V2", "7654321"},    {"M2", "7"},          {"PWR1_V", "11.63"},
        {"PWR2_V", "2326"},   {"PWR1_K", "10.00"},  {"PWR2_K", "2000"},   {"G1_M", "0.1234"},
        {"G1_T", "0.0005"},   {"G2_M", "1.0"},      {"G2_T", "0.0"},      {"t1", "70.15"},
        {"t2", "75.30"},      {"dt12", "-5.15"},    {"Trb", "12345:07"},  {"Tnarab1", "100:00"},
        {"Tmin1", "101:01"},  {"Tmax1", "102:02"},  {"dTmin1", "103:03"}, {"Terr1", "104:04"},
        {"P1", "6.12"},       {"P2", "0.05"},       {"Q3_V", "1234.56"},  {"Q4_V", "1234.56"},
        {"Q3_K", "1061.72"},  {"Q4_K", "1061.72"},  {"V3", "150.0"},      {"M3", "150.1"},
        {"V4", "150.0"},      {"M4", "0.3"},        {"PWR3_V", "250.0"},  {"PWR4_V", "-----"},
        {"PWR3_K", "215.0"},  {"PWR4_K", "-----"},  {"G3_M", "12.345"},   {"G3_T", "0.001"},
        {"G4_M", "-----"},    {"G4_T", "-----"},    {"t3", "50.00"},      {"t4", "40.00"},
        {"t5", "41.00"},      {"dt34", "10.00"},    {"dt45", "-1.00"},    {"Tnarab2", "200:50"},
        {"Terr2", "204:54"},  {"Tmin2", "201:51"},  {"Tmax2", "202:52"},  {"dTmin2", "203:53"},
    };
    EXPECT_EQ(FillVariables(r), want);
}

TEST(FillVariables, PulseInputChannelThreeShowsNoPowerOrFlow) {
    CurrentRecord r = RecordWithScheme(1);
    r.SetU8(R::kPulseExponent3, 2);
    r.SetU8(R::kGmaxExponent3, 0);  // not used for a pulse input
    r.SetU32(R::kVolume + 8, 500);
    r.SetU32(R::kPower + 8, 999);
    const auto m = AsMap(FillVariables(r));
    EXPECT_EQ(m.at("V3"), "500");
    for (const char* name : {"PWR3_V", "PWR3_K", "G3_M", "G3_T", "PWR4_V", "G4_T"}) {
        EXPECT_EQ(m.at(name), "-----") << name;
    }
}

TEST(FillVariables, ScalingLimits) {
    struct Case {
        const char* what;
        void (*setup)(CurrentRecord&);
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        // Size codes above 26 show the raw value unscaled.
        {"code 27 heat",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode1, 27);
             r.SetU32(R::kHeat, 12);
         },
         "Q1_V", "12.0000"},
        {"code 255 volume",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode1, 255);
             r.SetU32(R::kVolume, 12);
         },
         "V1", "12.000"},
        {"code 27 flow",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode2, 27);
             r.SetU32(R::kFlowT + 4, 3);
         },
         "G2_T", "3.0000"},
        {"code 27 power",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode2, 27);
             r.SetU32(R::kPower + 4, 3);
         },
         "PWR2_V", "3.000"},
        // Class 4 caps volume at 0 decimals, heat reaches 0 decimals.
        {"code 26 mass",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode1, 26);
             r.SetU32(R::kMass, 77);
         },
         "M1", "77"},
        {"code 0 heat", [](CurrentRecord& r) { r.SetU32(R::kHeat, 1); }, "Q1_V", "0.0001"},
        // Channel 3/4 exponents are capped at 4; negative decimals count as 0.
        {"freq exponent 9",
         [](CurrentRecord& r) {
             r.SetU8(R::kInputFlags, 0x02);
             r.SetU8(R::kGmaxExponent3 + 1, 9);
             r.SetU32(R::kHeat + 12, 7);
         },
         "Q4_V", "7"},
        {"pulse exponent 4 volume",
         [](CurrentRecord& r) {
             r.SetU8(R::kPulseExponent3, 4);
             r.SetU32(R::kVolume + 8, 7);
         },
         "V3", "700"},
        {"pulse exponent 200 heat",
         [](CurrentRecord& r) {
             r.SetU8(R::kPulseExponent3 + 1, 200);
             r.SetU32(R::kHeat + 12, 7);
         },
         "Q4_V", "70"},
        {"pulse heat exponent 0", [](CurrentRecord& r) { r.SetU32(R::kHeat + 8, 7); }, "Q3_V",
         "0.007"},
        {"freq flow exponent 4",
         [](CurrentRecord& r) {
             r.SetU8(R::kInputFlags, 0x01);
             r.SetU8(R::kGmaxExponent3, 4);
             r.SetU32(R::kFlowT + 8, 7);
         },
         "G3_T", "0.7"},
        // Full 32-bit registers from a file do not overflow.
        {"u32 max",
         [](CurrentRecord& r) {
             r.SetU8(R::kSizeCode1, 26);
             r.SetU32(R::kHeat, 0xFFFFFFFF);
         },
         "Q1_V", "4294967295"},
        {"u32 hours",
         [](CurrentRecord& r) {
             r.SetU32(R::kOperatingHours, 0xFFFFFFFF);
             r.SetU8(R::kOperatingMinutes, 255);
         },
         "Trb", "4294967295:255"},
        {"temperature max", [](CurrentRecord& r) { r.SetU16(R::kTemperatures + 2, 0xFFFF); },
         "dt12", "-655.35"},
    };
    for (const Case& k : cases) {
        CurrentRecord r = RecordWithScheme(1);
        k.setup(r);
        EXPECT_EQ(AsMap(FillVariables(r)).at(k.name), k.text) << k.what;
    }
}

TEST(FillVariables, SystemTwoFlowLimitsOnlyWithFrequencyInputOrSchemeFour) {
    struct Case {
        std::uint8_t scheme, flags;
        bool shown;
    };
    for (const Case& k : {Case{1, 0, false}, Case{1, 1, true}, Case{1, 2, true}, Case{4, 0, true},
                          Case{5, 0, false}, Case{11, 0xFC, false}}) {
        CurrentRecord r = RecordWithScheme(k.scheme);
        r.SetU8(R::kInputFlags, k.flags);
        r.SetU32(R::kTimeRegisters + 4 + 12, 3);
        r.SetU8(R::kTimeRegisters + 9 + 12, 4);
        const auto m = AsMap(FillVariables(r));
        EXPECT_EQ(m.at("Tmin2"), k.shown ? "3:04" : "-----")
            << int{k.scheme} << "/" << int{k.flags};
        EXPECT_EQ(m.at("Tmax2"), k.shown ? "0:00" : "-----");
        EXPECT_EQ(m.at("dTmin2"), "0:00");
    }
}

}  // namespace
}  // namespace teplix
