// The record table's texts and the listing that teplix-cli prints.
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures.h"
#include "teplix/stats/sta_listing.h"
#include "teplix/stats/stat_grid.h"

namespace teplix {
namespace {

using testing::ArchiveFields;

StatRecord SampleRecord() {
    ArchiveFields f;
    f.hour = 7;
    f.day = 5;
    f.month = 3;
    f.year = 9;
    f.qInt = {0xFFFFFF, 1, 2, 3};  // the largest integer part: past 32 bits once multiplied
    f.qFrac = {9999, 2, 3, 4};
    f.gInt = {10, 20, 30, 40};
    f.gFrac = {1, 2, 3, 4};
    f.ton = {1234, 5};
    f.registers[0] = {12, 3};
    f.registers[9] = {65535, 59};
    f.er12 = 0xAB;
    f.er22 = 0x0C;
    f.er32 = 0;
    f.rsht = {11, 12, 13, 14};
    f.powr = {21, 22, 23, 24};
    f.tsp = {6512, 4301, 3, 4, 5};
    f.prs = {6000, 4000};
    f.diam1 = 14;
    f.diam2 = 8;
    f.zdop = 200;
    f.tter12 = {48, 9};
    return testing::Record(f);
}

TEST(StatGrid, EveryColumnShowsItsRawField) {
    const StatRecord r = SampleRecord();
    const std::pair<int, const char*> cells[] = {
        {0, "07:00 05/03/09"},
        {1, "167772159999"},
        {2, "10002"},
        {8, "400004"},
        {9, "1234:05"},
        {10, "12:03"},
        {19, "65535:59"},
        {20, "AB"},
        {21, "C"},
        {22, "0"},
        {23, "11"},
        {30, "24"},
        {31, "6512"},
        {35, "5"},
        {36, "6000"},
        {37, "4000"},
        {38, "14"},
        {39, "8"},
        {40, "200"},
        {41, "48:09"},
        {42, ""},
        {-1, ""},
    };
    for (const auto& [column, text] : cells) EXPECT_EQ(StatGridCellText(r, column), text) << column;
    EXPECT_EQ(StatGridTitle(0), "TIME DATA");
    EXPECT_EQ(StatGridTitle(9), "TON");
    EXPECT_EQ(StatGridTitle(22), "ER32K");
    EXPECT_EQ(StatGridTitle(41), "TTER12");
    EXPECT_EQ(StatGridTitle(42), "");
    // An invalid archive date shows as zeros.
    ArchiveFields bad;
    bad.hour = 23;
    bad.day = 31;
    bad.month = 2;
    EXPECT_EQ(StatGridCellText(testing::Record(bad), 0), "23:00 00/00/00");
}

TEST(StaListing, SettingsOneNamedFieldALine) {
    StatSettings s = testing::SchemeSettings(14, true, false);
    s.bytes[2] = 7;
    le::PutU32(s.bytes.data(), 4, 654321);
    s.bytes[11] = 14;
    s.bytes[19] = 0x0C;  // -5.00 degC
    s.bytes[20] = 0xFE;
    std::ostringstream out;
    WriteSettingsListing(s, 3, out);
    const std::string text = out.str();
    for (const char* line :
         {"records: 3\n", "serial_number: 654321\n", "scheme_code: 14\n", "scheme: 3*\n",
          "firmware_version: 1308\n", "ch3_frequency_input: 1\n", "ch4_frequency_input: 0\n",
          "size_code1: 14\n", "dn1: 50\n", "gmax1: 40.00\n", "cold_water_temperature: -5.00\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(StaListing, OneJsonLineARecordWithShownTexts) {
    const StatSettings s = testing::SchemeSettings(1);
    ArchiveFields bad;
    bad.day = 32;
    const std::vector<StatRecord> records{SampleRecord(), testing::Record(bad)};
    std::ostringstream out;
    WriteRecordListing(s, records, out);
    std::istringstream lines(out.str());
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    EXPECT_FALSE(std::getline(lines, extra));
    for (const char* part :
         {"{\"index\":0,\"time\":\"2009-03-05 07:00\",", "\"Q2\":\"0.0086\"", "\"M1\":\"1.000\"",
          "\"FineM1\":\"0.011\"", "\"T1\":\"65.12\"", "\"P1\":\"0.60\"", "\"TON\":\"1234:05\"",
          "\"TRB1\":\"12:03\"", "\"TER2\":\"65535:59\"", "\"ER12K\":\"AB\"",
          "\"raw\":{\"TIME DATA\":\"07:00 05/03/09\",\"Q1\":\"167772159999\","})
        EXPECT_NE(first.find(part), std::string::npos) << part;
    EXPECT_EQ(first.back(), '}');
    EXPECT_NE(second.find("\"time\":null"), std::string::npos);
}

}  // namespace
}  // namespace teplix
