// Every delivered statement template, filled by the statement of every scheme that uses it:
// each name it gives is filled (or deliberately left empty), each object lies inside the page,
// and nothing overlaps its neighbour.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "statement_fixture.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/rep_grid.h"
#include "teplix/report/rep_label.h"
#include "teplix/report/rep_line.h"
#include "teplix/stats/rep_doc_statement.h"
#include "teplix/stats/statement_code.h"
#include "teplix/stats/statement_start.h"

namespace teplix {
namespace {

const DateTime kFirst{2024, 3, 1, 0, 0, 0};

struct Producer {
    int scheme, variant;
    StatementSystem system;
    bool daily;
};

// Every (scheme, variant, system) whose statement uses the code.
std::vector<Producer> ProducersOf(int code) {
    std::vector<Producer> out;
    for (int scheme = 1; scheme <= 15; ++scheme)
        for (int variant = 0; variant <= 2; ++variant)
            for (StatementSystem system :
                 {StatementSystem::I, StatementSystem::II, StatementSystem::G})
                for (bool daily : {false, true})
                    if (StatementCode(scheme, variant, system, daily) == code &&
                        SystemOffered(SystemDialogScheme(scheme, variant), system))
                        out.push_back({scheme, variant, system, daily});
    return out;
}

// 32 days of a scheme, made once per scheme and variant.
const StatRecordSet& Records(int scheme, int variant) {
    static std::map<std::pair<int, int>, StatRecordSet> cache;
    auto it = cache.find({scheme, variant});
    if (it == cache.end()) {
        // The generator knows variant 2 only where the meter has it; the statement reads the
        // variant byte of the settings, so it is set there.
        sim::ArchiveOptions o = testing::CleanArchive(scheme, kFirst, 24 * 32, 0);
        o.faults = sim::FaultRates{};  // the usual faults, so that marks and error codes appear
        const StatRecordSet generated = testing::GeneratedSet(o);
        StatSettings settings = generated.Settings();
        settings.bytes[10] = static_cast<std::uint8_t>(variant);
        it = cache.emplace(std::pair{scheme, variant}, StatRecordSet(settings, generated.Records()))
                 .first;
    }
    return it->second;
}

struct Box {
    std::string what;
    RepRect r;
};

bool Overlap(const RepRect& a, const RepRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Where(const RepRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Checks one filled report; `written` holds every name the statement set (also to "").
void CheckReport(CReport& report, const std::set<std::string>& written, bool daily,
                 bool withTimes) {
    const RepRect page{0, 0, report.PageWidth(), report.PageHeight()};
    auto inside = [&](const RepRect& r) {
        return r.left >= page.left && r.top >= page.top && r.right <= page.right &&
               r.bottom <= page.bottom && r.left <= r.right && r.top <= r.bottom;
    };
    auto filled = [&](const std::string& name, const std::string& defaultName,
                      const std::string& text) {
        if (name.empty() || name == defaultName || name == "SYSTEM")
            return;  // SYSTEM: chosen by the user
        EXPECT_TRUE(written.count(name) || !text.empty())
            << name << " is neither computed nor given a text";
    };

    std::vector<Box> boxes;
    std::set<std::string> names;
    for (const auto& object : report.Objects()) {
        if (auto* line = dynamic_cast<CRepLine*>(object.get())) {
            EXPECT_TRUE(
                inside({line->Start().x, line->Start().y, line->Start().x, line->Start().y}) &&
                inside({line->End().x, line->End().y, line->End().x, line->End().y}))
                << "a line leaves the page";
        } else if (auto* grid = dynamic_cast<CRepGrid*>(object.get())) {
            grid->Layout();
            RepRect bounds{grid->Left(), grid->Top(), grid->Left(), grid->Top()};
            for (int c = 0; c < grid->Columns(); ++c) bounds.right += grid->ColumnWidth(c);
            for (int r = 0; r < grid->Rows(); ++r) bounds.bottom += grid->RowHeight(r);
            boxes.push_back({"grid " + grid->Name(), bounds});
            std::set<std::pair<int, int>> covered;
            for (int r = 0; r < grid->Rows(); ++r) {
                for (int c = 0; c < grid->Columns(); ++c) {
                    CRepCell& cell = *grid->Cell(r, c);
                    const std::string defaultName =
                        grid->Name() + "[" + std::to_string(r) + "," + std::to_string(c) + "]";
                    EXPECT_TRUE(inside(cell.Rect())) << defaultName << " " << Where(cell.Rect());
                    EXPECT_LE(r + cell.RowSpan(), grid->Rows()) << defaultName;
                    EXPECT_LE(c + cell.ColumnSpan(), grid->Columns()) << defaultName;
                    if (covered.count({r, c})) {
                        // A covered cell is painted over: it must hold nothing and span nothing.
                        EXPECT_EQ(cell.Text(), "") << defaultName << " is covered by a span";
                        EXPECT_EQ(cell.RowSpan() * cell.ColumnSpan(), 1) << defaultName;
                        EXPECT_EQ(cell.Name(), defaultName) << "covered cell bears a name";
                    }
                    for (int dr = 0; dr < cell.RowSpan(); ++dr)
                        for (int dc = 0; dc < cell.ColumnSpan(); ++dc)
                            if (dr || dc) covered.insert({r + dr, c + dc});
                    filled(cell.Name(), defaultName, cell.Text());
                    if (cell.Name() != defaultName) names.insert(cell.Name());
                }
            }
        } else if (auto* label = dynamic_cast<CRepLabel*>(object.get())) {
            EXPECT_TRUE(inside(label->Rect()))
                << label->Name() << label->Text() << " " << Where(label->Rect());
            boxes.push_back({"label " + label->Name() + label->Text(), label->Rect()});
            filled(label->Name(), "", label->Text());
            names.insert(label->Name());
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(boxes[i].r, boxes[j].r))
                << boxes[i].what << " " << Where(boxes[i].r) << " overlaps " << boxes[j].what << " "
                << Where(boxes[j].r);

    // What every statement shows.
    std::vector<std::string> required = {"DATE1", "ABONNUM", "DEVNUM", "VER", "SYSTEM", "InfTxv"};
    for (int ch = 1; ch <= 4; ++ch)
        for (const char* v : {"Du", "Gmx", "Gmn"}) required.push_back(v + std::to_string(ch));
    if (daily) required.insert(required.end(), {"DATE2"});
    if (withTimes) required.insert(required.end(), {"Tall"});
    for (const std::string& name : required)
        EXPECT_TRUE(names.count(name)) << "the template shows no " << name;
    bool tableFound = false, integratorsFound = false;
    for (const auto& object : report.Objects()) {
        if (object->Name() == "Grid1") tableFound = true;
        if (object->Name() == "Grid2") integratorsFound = true;
    }
    EXPECT_TRUE(tableFound && integratorsFound);
    if (daily) {
        EXPECT_TRUE(names.count("Q1sum") || names.count("Q2sum")) << "no heat-consumption block";
    }
}

// Every text, as the statement filled it, fits its rectangle: each line keeps half a millimetre
// clear of both sides (so that it touches no border), and a text of several lines is not taller
// than its rectangle.
void CheckTextsFit(CReport& report) {
    constexpr double kClearance = 2 * 5;  // report units
    RecordingDevice device(254, 254);     // one pixel per report unit
    report.Draw(device);
    for (const RecordedOp& op : device.ops) {
        if (op.kind != RecordedOp::Kind::Text || op.text.empty()) continue;
        const QFontMetricsF metrics(MakeQFont(op.font.value_or(RepLogFont{})));
        const QStringList lines = QString::fromStdString(op.text).split('\n');
        const double width = op.rect.right - op.rect.left;
        const double height = op.rect.bottom - op.rect.top;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line) + kClearance, width)
                << "'" << line.toStdString() << "' is clipped in " << Where(op.rect);
        }
        if (!(op.flags & dt::kSingleLine)) {
            EXPECT_LE(lines.size() * metrics.height(), height)
                << "'" << op.text << "' is cut off in " << Where(op.rect);
        }
    }
}

// A statement document that also records every name the statement set.
class RecordingStatement final : public StatementDocument {
  public:
    RecordingStatement(StatementSettings& settings, Messages& messages)
        : inner(settings, messages), tee(inner.Sink(), recorder) {}
    bool LoadTemplateByCode(int code) override { return inner.LoadTemplateByCode(code); }
    StatementSink& Sink() override { return tee; }
    void Show() override {}
    void Close() override {}

    HeadlessStatement inner;
    RecordingSink recorder;
    TeeSink tee;
};

class StatementTemplates : public ::testing::Test {
  protected:
    // Text measuring needs the fonts of a GUI application.
    static void SetUpTestSuite() {
        if (QGuiApplication::instance()) return;
        static int argc = 1;
        static char name[] = "teplix_stats_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    static inline QGuiApplication* app_ = nullptr;
};

TEST_F(StatementTemplates, EveryCodeHasTemplatesThatLoadFillAndFitThePage) {
    int checked = 0;
    std::set<std::string> files;
    for (int code = 0; code < 256; ++code) {
        if (!CRepDoc::TemplateFileName(code, 1)) continue;
        const std::vector<Producer> producers = ProducersOf(code);
        ASSERT_FALSE(producers.empty()) << "no scheme produces code " << code;
        for (int tnarabotki : {0, 1}) {
            for (int vidP1P2 : {0, 1}) {
                for (const Producer& p : producers) {
                    SCOPED_TRACE("code " + std::to_string(code) + " " +
                                 *CRepDoc::TemplateFileName(code, vidP1P2) +
                                 (tnarabotki ? " reports" : " reports1") + " scheme " +
                                 std::to_string(p.scheme) + " variant " +
                                 std::to_string(p.variant) + " system " +
                                 std::to_string(static_cast<int>(p.system)));
                    FixedStatementSettings settings(TG_SOURCE_DIR "/teplix/", tnarabotki, vidP1P2);
                    RecordingMessages messages;
                    RecordingStatement statement(settings, messages);
                    ASSERT_TRUE(statement.LoadTemplateByCode(code));
                    files.insert(*statement.inner.Doc().TemplatePath(code));
                    StatementOptions options;
                    options.contract.heatingSeason = true;
                    options.contract.normativeLeak = 10;
                    const StatRecordSet& set = Records(p.scheme, p.variant);
                    const StatementDates dates{kFirst, p.daily ? kFirst.AddDays(30) : kFirst};
                    ComputeStatement(p.daily ? StatementKind::Daily : StatementKind::Hourly, set,
                                     dates, options, statement.Sink());
                    std::set<std::string> written;
                    for (const auto& call : statement.recorder.calls) written.insert(call.first);
                    CheckReport(statement.inner.Report(), written, p.daily, tnarabotki == 1);
                    CheckTextsFit(statement.inner.Report());
                    EXPECT_TRUE(messages.shown.empty());
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(files.size(), 104u) << "52 templates in each of the two folders";
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace teplix
