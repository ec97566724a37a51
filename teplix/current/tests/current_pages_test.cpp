// The current-values pages delivered in teplix/reports, filled with records of generated meters
// of every scheme: every label a page names receives its value, and the page draws inside its
// own size with every text inside its box.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "record_test_util.h"
#include "teplix/current/current_page.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/rep_label.h"
#include "teplix/report/report.h"

namespace teplix {
namespace {

const std::string kReports = TG_SOURCE_DIR "/teplix/reports/";

struct Meter {
    std::string what;
    CurrentRecord record;
};

// Generated meters of every scheme and variant, with channels 3 and 4 as frequency and as
// pulse inputs and flow meters of small and large decades.
std::vector<Meter> GeneratedMeters() {
    std::vector<Meter> meters;
    for (int scheme = 1; scheme <= 15; ++scheme) {
        for (int variant = 0; variant <= 2; ++variant) {
            for (const bool frequency3 : {true, false}) {
                sim::ArchiveOptions o;
                o.schemeCode = scheme;
                o.variant = variant;
                o.hours = 48;
                o.seed = static_cast<std::uint64_t>(100 * scheme + 10 * variant + frequency3);
                o.sizeCode1 = frequency3 ? 9 : 26;
                o.sizeCode2 = frequency3 ? 17 : 2;
                o.channel3.frequencyInput = frequency3;
                o.channel4.frequencyInput = !frequency3;
                if (!sim::ValidateOptions(o).empty()) continue;  // not a meter of this scheme
                meters.push_back(
                    {"scheme " + std::to_string(scheme) + " variant " + std::to_string(variant) +
                         (frequency3 ? " ch3 frequency" : " ch3 pulse"),
                     test::DecodeTimerImage(sim::BuildTimerImage(sim::GenerateArchive(o)))});
            }
        }
    }
    return meters;
}

// The same meter with every register at its widest: the longest texts a page must hold.
CurrentRecord Widest(CurrentRecord r) {
    for (std::size_t offset = CurrentRecord::kFlowM; offset < CurrentRecord::kOperatingMinutes;
         offset += 4)
        r.SetU32(offset, 0xFFFFFF);
    for (int reg = 0; reg < 5; ++reg) {
        const std::size_t base = CurrentRecord::kTimeRegisters + 12 * static_cast<std::size_t>(reg);
        r.SetU32(base, 0xFFFFFF);
        r.SetU32(base + 4, 0xFFFFFF);
        r.SetU8(base + 8, 59);
        r.SetU8(base + 9, 59);
    }
    r.SetU8(CurrentRecord::kOperatingMinutes, 59);
    r.SetU32(CurrentRecord::kSerialNumber, 0xFFFFFF);
    r.SetU16(CurrentRecord::kTemperatures, 0);  // t1 - t2 at its most negative
    r.SetU16(CurrentRecord::kTemperatures + 2, 0xFFFF);
    r.SetU16(CurrentRecord::kPressure1, 0xFFFF);
    return r;
}

bool Inside(RepPoint p, RepPoint page) {
    return p.x >= 0 && p.y >= 0 && p.x <= page.x && p.y <= page.y;
}

// Every drawing operation lies on the page, and every text fits its box.
void ExpectDrawnInside(CReport& report, const std::string& what) {
    RecordingDevice device(96, 96);
    report.Draw(device);
    const RepPoint page = report.GetPageSize(device);
    ASSERT_FALSE(device.ops.empty()) << what;
    for (const RecordedOp& op : device.ops) {
        if (op.kind == RecordedOp::Kind::Line) {
            EXPECT_TRUE(Inside(op.from, page) && Inside(op.to, page)) << what;
            continue;
        }
        EXPECT_TRUE(Inside({op.rect.left, op.rect.top}, page) &&
                    Inside({op.rect.right, op.rect.bottom}, page))
            << what << ": " << op.text;
        if (op.kind != RecordedOp::Kind::Text) continue;
        ASSERT_TRUE(op.font) << what << ": " << op.text;
        const QFontMetricsF metrics(MakeQFont(*op.font));
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(op.text)),
                  op.rect.right - op.rect.left)
            << what << ": the text " << op.text << " is clipped";
        EXPECT_LE(metrics.height(), op.rect.bottom - op.rect.top + 1) << what << ": " << op.text;
    }
}

TEST(CurrentPages, EveryPageShowsEveryValueItNamesInsideThePage) {
    std::set<std::string> pagesSeen;
    for (const Meter& meter : GeneratedMeters()) {
        for (const CurrentRecord& record : {meter.record, Widest(meter.record)}) {
            const CurrentTemplateChoice choice = ChooseCurrentTemplate(record);
            ASSERT_EQ(choice.status, CurrentTemplateChoice::Status::Ok) << meter.what;
            const std::string what = meter.what + " on " + choice.fileName;
            pagesSeen.insert(choice.fileName);

            CReport report;
            ASSERT_EQ(report.LoadTemplate(kReports + choice.fileName), 0) << what;
            std::set<std::string> variables;
            for (const ReportVariable& v : FillVariables(record)) {
                variables.insert(v.name);
                report.SetVariable(v.name, v.text);
            }
            int named = 0;
            for (const auto& object : report.Objects()) {
                const auto* label = dynamic_cast<const CRepLabel*>(object.get());
                ASSERT_TRUE(label) << what << ": the pages are made of labels";
                if (label->Name().empty()) continue;
                ++named;
                EXPECT_TRUE(variables.count(label->Name())) << what << ": " << label->Name();
                std::string text;
                EXPECT_TRUE(label->GetText(text) && !text.empty()) << what << ": " << label->Name();
            }
            EXPECT_GE(named, 20) << what;  // meter number, clock, channels, temperatures, times
            ExpectDrawnInside(report, what);
        }
    }
    EXPECT_EQ(pagesSeen.size(), 14u);
}

// What a heat engineer looks for first is on every page, under its title.
TEST(CurrentPages, EveryPageNamesTheMeterTheClockAndTheFirstChannel) {
    for (const char* file :
         {"Current0.rpt", "Current1.rpt", "Current1a.rpt", "Current1w.rpt", "Current2.rpt",
          "Current3.rpt", "Current4.rpt", "Current5.rpt", "Current6.rpt", "Current7.rpt",
          "Current8.rpt", "Current9.rpt", "Current10.rpt", "Current11.rpt"}) {
        CReport report;
        ASSERT_EQ(report.LoadTemplate(kReports + file), 0) << file;
        for (const char* name : {"DEVNUM", "DATE", "TIME", "Q1_V", "Q1_K", "PWR1_V", "V1", "M1",
                                 "G1_M", "G1_T", "t1", "t2", "dt12", "Tnarab1", "Terr1", "Trb"})
            EXPECT_TRUE(report.SetVariable(name, "x")) << file << ": " << name;
        EXPECT_NE(report.BackgroundColor(), kRepWhite) << file;
        // The file is Windows-1251: its Cyrillic reaches the screen as written.
        RecordingDevice device(96, 96);
        report.Draw(device);
        EXPECT_TRUE(std::any_of(device.ops.begin(), device.ops.end(), [](const RecordedOp& op) {
            return op.text == "ТЕКУЩИЕ ЗНАЧЕНИЯ";
        })) << file;
    }
}

}  // namespace
}  // namespace teplix
