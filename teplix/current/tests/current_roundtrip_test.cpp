// The archive generator builds timer images from the meter's memory layout on its own; decoding
// them must give back the configuration it was asked for.
#include <gtest/gtest.h>

#include <map>

#include "record_test_util.h"
#include "sim/archive/archive_generator.h"
#include "teplix/current/current_page.h"
#include "teplix/current/current_record.h"
#include "teplix/current/tech_layout.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {
namespace {

TEST(CurrentRoundTrip, GeneratedTimerImagesDecodeToTheirConfiguration) {
    int decoded = 0;
    for (int scheme = 1; scheme <= 15; ++scheme) {
        for (int variant = 0; variant <= 2; ++variant) {
            sim::ArchiveOptions o;
            o.schemeCode = scheme;
            o.variant = variant;
            o.hours = 30;
            o.seed = static_cast<std::uint64_t>(scheme * 10 + variant);
            o.serialNumber = 70000u + static_cast<std::uint32_t>(scheme);
            o.sizeCode1 = 9;
            o.sizeCode2 = 17;
            o.channel3.frequencyInput = variant != 1;
            o.channel4.frequencyInput = variant == 1;
            if (!sim::ValidateOptions(o).empty()) continue;  // a variant the scheme cannot have
            const sim::ArchiveResult result = sim::GenerateArchive(o);
            const CurrentRecord r = test::DecodeTimerImage(sim::BuildTimerImage(result));
            ++decoded;
            SCOPED_TRACE(testing::Message() << "scheme " << scheme << " variant " << variant);

            EXPECT_EQ(r.SchemeCode(), scheme);
            EXPECT_EQ(r.VariantByte(), result.variant);
            EXPECT_EQ(r.VersionByte(), result.version);
            EXPECT_EQ(r.SerialNumber(), o.serialNumber);
            EXPECT_EQ(r.FaultFlag(), result.current.faultActive);
            const StatSettings s = StatSettingsFromCurrent(r.bytes);
            EXPECT_EQ(s.bytes, result.settings);
            EXPECT_TRUE(CTechLayout::ForRecord(r).has_value());
            EXPECT_EQ(ChooseCurrentTemplate(r).status, CurrentTemplateChoice::Status::Ok);
        }
    }
    EXPECT_GE(decoded, 15);  // every scheme at least once
}

TEST(CurrentRoundTrip, PageShowsTheGeneratedClockAndTemperatures) {
    sim::ArchiveOptions o;
    o.schemeCode = 1;
    o.hours = 5;
    o.start = {2024, 3, 9, 0, 0, 0};
    o.clockMinutesAfterLast = 17;
    const sim::ArchiveResult result = sim::GenerateArchive(o);
    const CurrentRecord r = test::DecodeTimerImage(sim::BuildTimerImage(result));
    std::map<std::string, std::string> vars;
    for (const auto& v : FillVariables(r)) vars[v.name] = v.text;
    const sim::SimDateTime& clock = result.current.clock;
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", clock.day, clock.month, clock.year % 100);
    EXPECT_EQ(vars["DATE"], date);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", clock.hour, clock.minute, clock.second);
    EXPECT_EQ(vars["TIME"], time);
    for (int i = 0; i < 5; ++i) {
        const double shown = std::stod(vars["t" + std::to_string(i + 1)]);
        EXPECT_NEAR(shown, result.current.temperatureC[static_cast<std::size_t>(i)], 0.0051) << i;
    }
}

}  // namespace
}  // namespace teplix
