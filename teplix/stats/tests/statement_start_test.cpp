// Choosing the statement code, and the command that starts a statement: dialogs, messages,
// template, computation, the document's fate.
#include "teplix/stats/statement_start.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "statement_fixture.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_code.h"

namespace teplix {
namespace {

using S = StatementSystem;

TEST(StatementCode, TableBySchemeVariantAndSystem) {
    struct Case {
        int scheme, variant;
        S system;
        int hourly, daily;
    };
    const Case cases[] = {
        {1, 0, S::I, 16, 18},    {1, 1, S::II, 17, 19},    {1, 0, S::G, 17, 19},
        {1, 2, S::I, 48, 50},    {1, 2, S::II, 177, 179},  {2, 0, S::I, 32, 33},
        {2, 2, S::II, 32, 33},   {3, 0, S::I, 48, 50},     {3, 2, S::II, 49, 51},
        {4, 0, S::I, 48, 50},    {4, 0, S::II, 49, 51},    {4, 0, S::G, 64, 66},
        {5, 1, S::G, 80, 81},    {6, 0, S::II, 96, 97},    {7, 0, S::I, 112, 114},
        {7, 0, S::G, 113, 115},  {8, 0, S::I, 176, 178},   {8, 1, S::II, 129, 131},
        {8, 2, S::I, 0, 0},      {8, 2, S::II, 0, 0},      {9, 0, S::I, 128, 130},
        {9, 0, S::II, 82, 83},   {10, 0, S::I, 48, 50},    {10, 0, S::II, 177, 179},
        {11, 0, S::I, 176, 178}, {11, 0, S::G, 145, 147},  {12, 0, S::II, 160, 161},
        {13, 0, S::I, 144, 146}, {13, 0, S::G, 64, 66},    {14, 0, S::I, 192, 193},
        {15, 0, S::I, 80, 81},   {15, 0, S::II, 209, 211}, {15, 0, S::G, 208, 210},
        {0, 0, S::I, 0, 0},      {16, 0, S::I, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " variant " +
                     std::to_string(c.variant) + " system " +
                     std::to_string(static_cast<int>(c.system)));
        EXPECT_EQ(StatementCode(c.scheme, c.variant, c.system, false), c.hourly);
        EXPECT_EQ(StatementCode(c.scheme, c.variant, c.system, true), c.daily);
    }
}

TEST(StatementCode, SystemDialogOffersSystemIIAndG3G4OnlyWhereTheSchemeHasThem) {
    for (int scheme = 1; scheme <= 20; ++scheme) {
        const bool two = scheme == 1 || scheme == 3 || scheme == 4 ||
                         (scheme >= 7 && scheme <= 11) || scheme == 15;
        const bool g = scheme == 4 || scheme == 13 || scheme == 15;
        EXPECT_TRUE(SystemOffered(scheme, S::I)) << scheme;
        EXPECT_EQ(SystemOffered(scheme, S::II), two) << scheme;
        EXPECT_EQ(SystemOffered(scheme, S::G), g) << scheme;
    }
    EXPECT_EQ(SystemDialogScheme(3, 2), 20);  // 3* offers system I only
    EXPECT_EQ(SystemDialogScheme(3, 1), 3);
    EXPECT_EQ(SystemDialogScheme(1, 2), 1);
    EXPECT_FALSE(SystemOffered(SystemDialogScheme(3, 2), S::II));
}

TEST(StatementCode, WeeklySubtotals) {
    for (int scheme = 1; scheme <= 15; ++scheme) {
        const bool weekly = scheme == 2 || scheme == 6 || scheme == 14;
        EXPECT_EQ(HasWeeklySubtotals(scheme, 0), weekly || scheme == 1) << scheme;
        EXPECT_EQ(HasWeeklySubtotals(scheme, 2), weekly) << scheme;
    }
}

// Dialog answers queued by a test, and what the command asked.
class FakeUi final : public StatementUi {
  public:
    std::optional<DateTime> AskDate() override {
        ++dateAsks;
        return date;
    }
    std::optional<StatementDates> AskDates() override {
        ++dateAsks;
        return dates;
    }
    std::optional<SystemChoice> AskSystem(int dialogScheme) override {
        asked.push_back(dialogScheme);
        return choice;
    }
    void SetWaitCursor(bool on) override { waits.push_back(on); }

    std::optional<DateTime> date;
    std::optional<StatementDates> dates;
    std::optional<SystemChoice> choice = SystemChoice{};
    int dateAsks = 0;
    std::vector<int> asked;
    std::vector<bool> waits;
};

struct DocumentLog {
    std::vector<int> loadedCodes;
    bool shown = false, closed = false;
    RecordingSink sink;
};

class FakeDocument final : public StatementDocument {
  public:
    FakeDocument(DocumentLog& log, bool loads) : log_(log), loads_(loads) {}
    bool LoadTemplateByCode(int code) override {
        log_.loadedCodes.push_back(code);
        return loads_;
    }
    StatementSink& Sink() override { return log_.sink; }
    void Show() override { log_.shown = true; }
    void Close() override { log_.closed = true; }

  private:
    DocumentLog& log_;
    bool loads_;
};

class StartStatementTest : public ::testing::Test {
  protected:
    void Fill(int scheme, int variant = 0) {
        const sim::ArchiveResult r =
            sim::GenerateArchive(testing::CleanArchive(scheme, kDay, 72, variant));
        StatSettings settings = testing::GeneratedSettings(r);
        settings.bytes[10] = static_cast<std::uint8_t>(variant);
        doc.SetStatistics(settings, testing::GeneratedRecords(r));
    }
    void SetScheme(int scheme, int variant) {
        StatSettings settings = doc.Settings();
        settings.bytes[8] = static_cast<std::uint8_t>(scheme);
        settings.bytes[10] = static_cast<std::uint8_t>(variant);
        const std::vector<StatRecord> records(doc.Records().begin(), doc.Records().end());
        doc.SetStatistics(settings, records);
    }
    std::unique_ptr<StatementDocument> Run(StatementKind kind,
                                           std::optional<StatementDates> preset = std::nullopt) {
        StatementCommand command{messages, ui,
                                 [this] {
                                     ++created;
                                     return std::make_unique<FakeDocument>(log, loads);
                                 },
                                 StatementOptions{}};
        return StartStatement(kind, doc, preset, command);
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : messages.shown) {
            EXPECT_EQ(m.icon, MsgIcon::Error);
            out.push_back(m.text);
        }
        return out;
    }

    const DateTime kDay{2024, 3, 1, 0, 0, 0};
    RecordingMessages messages;
    CStatDoc doc{messages};
    FakeUi ui;
    DocumentLog log;
    bool loads = true;
    int created = 0;
};

TEST_F(StartStatementTest, HourlyStatementShownWithTheCodeOfTheChosenSystem) {
    Fill(4);
    ui.date = kDay.AddHours(13);  // any time of the day means the day
    ui.choice = SystemChoice{S::G, TemperatureType::Plain};
    EXPECT_NE(Run(StatementKind::Hourly), nullptr);
    EXPECT_EQ(ui.asked, std::vector<int>{4});
    EXPECT_EQ(log.loadedCodes, std::vector<int>{64});
    EXPECT_TRUE(log.shown);
    EXPECT_FALSE(log.closed);
    EXPECT_EQ(testing::Var(log.sink, "DATE1"), "01.03.24");
    EXPECT_EQ(ui.waits, (std::vector<bool>{true, false}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartStatementTest, DailyStatementFromTheViewSelectionSkipsTheDateDialog) {
    Fill(4);
    ui.choice = SystemChoice{S::II, TemperatureType::Weighted};
    EXPECT_NE(Run(StatementKind::Daily, StatementDates{kDay, kDay.AddDays(1)}), nullptr);
    EXPECT_EQ(ui.dateAsks, 0);
    EXPECT_EQ(log.loadedCodes, std::vector<int>{51});
    EXPECT_EQ(testing::Var(log.sink, "DATE2"), "02.03.24");
}

TEST_F(StartStatementTest, CancelledDialogsEndTheCommandQuietly) {
    Fill(1);
    EXPECT_EQ(Run(StatementKind::Hourly), nullptr);  // no date given
    EXPECT_TRUE(ui.asked.empty());
    ui.dates = StatementDates{kDay, kDay.AddDays(1)};
    ui.choice.reset();
    EXPECT_EQ(Run(StatementKind::Daily), nullptr);
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(ui.waits.empty());
}

TEST_F(StartStatementTest, SchemesWithoutStatementsAreRefusedBeforeAnyDocument) {
    Fill(8);
    ui.date = kDay;
    for (const auto& [scheme, variant] : {std::pair{0, 0}, std::pair{16, 0}, std::pair{8, 2}}) {
        SetScheme(scheme, variant);
        messages.shown.clear();
        EXPECT_EQ(Run(StatementKind::Hourly), nullptr);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgSchemeUnsupported}) << scheme;
    }
    EXPECT_EQ(created, 0);
}

TEST_F(StartStatementTest, SchemeThreeStarOpensTheSystemDialogAsCode20) {
    Fill(3);
    SetScheme(3, 2);
    ui.date = kDay;
    EXPECT_NE(Run(StatementKind::Hourly), nullptr);
    EXPECT_EQ(ui.asked, std::vector<int>{20});
    EXPECT_EQ(log.loadedCodes, std::vector<int>{48});
}

TEST_F(StartStatementTest, TemplateThatDoesNotLoadClosesTheDocument) {
    Fill(2);
    ui.date = kDay;
    loads = false;
    EXPECT_EQ(Run(StatementKind::Hourly), nullptr);
    EXPECT_TRUE(log.closed);
    EXPECT_FALSE(log.shown);
    EXPECT_TRUE(log.sink.calls.empty());
    EXPECT_EQ(ui.waits, (std::vector<bool>{true, false}));
}

TEST_F(StartStatementTest, ComputationErrorsAreShownAndCloseTheDocument) {
    Fill(2);
    struct Case {
        StatementKind kind;
        StatementDates dates;
        const char* message;
    };
    for (const Case& c :
         {Case{StatementKind::Hourly, {kDay.AddDays(10), kDay.AddDays(10)}, kMsgNoStatistics},
          Case{StatementKind::Daily, {kDay, kDay}, kMsgFirstDateNotBefore},
          Case{StatementKind::Daily, {kDay, kDay.AddDays(31)}, kMsgRangeOver31Days}}) {
        log = DocumentLog{};
        messages.shown.clear();
        ui.waits.clear();
        EXPECT_EQ(Run(c.kind, c.dates), nullptr);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(log.closed);
        EXPECT_FALSE(log.shown);
        EXPECT_EQ(ui.waits, (std::vector<bool>{true, false}));
    }
}

}  // namespace
}  // namespace teplix
