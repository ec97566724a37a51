#include <QSqlQuery>
#include <ctime>

#include "db_fixture.h"
#include "gathor/core/session_host.h"

namespace gathor::test {
namespace {

using namespace std::chrono_literals;

const DateTime kFirst{2026, 3, 5, 0, 0, 0};
const DateTime kMeterClock{2026, 3, 7, 9, 0, 0};

class StoreImageTest : public DbTest {};

TEST_P(StoreImageTest, PolledImageCreatesTheMeterAndASecondStoreAddsNothing) {
    settings.port = 3;
    settings.baud = 4;
    const auto image = PolledImage(1234, kMeterClock, kFirst);
    Store(image, ImageForm::Polled);

    const QStringList expected = {
        "Добавление данных в базу...", "Прибор ЛУЧ-27Б №001234",
        "Добавление таблиц...",        "Добавление текущих показаний...",
        "Добавление статистики...",    "Все операции с базой данных завершены"};
    EXPECT_EQ(LogTexts(), expected);
    const auto row = db->FindDevice("001234");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tableName, QStringLiteral("001234"));
    EXPECT_EQ(row->port, QStringLiteral("COM3"));
    EXPECT_EQ(row->baud, QStringLiteral("57600"));
    EXPECT_EQ(row->linkType, QStringLiteral("SERIAL"));
    EXPECT_EQ(row->lastChecked, clock.LocalNow());
    EXPECT_EQ(row->queryHour, 25);
    EXPECT_EQ(row->queryRetry, 3);
    EXPECT_EQ(Count("001234_T"), 1);
    EXPECT_EQ(Count("001234_S"), 46);  // slots 46 and 47 are erased

    const auto current = db->NewestCurrentRow("001234");
    ASSERT_EQ(current.status, NewestRow::Status::Found);
    EXPECT_EQ(current.row.date, kMeterClock);
    EXPECT_EQ(current.row.data.toStdString(), HexEncode(image.data() + 256, kTimerImageSize));
    const auto rows = db->ArchiveRows("001234", kFirst, kFirst.AddDays(2), -1);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 46u);
    EXPECT_EQ(rows->front().date, kFirst);
    EXPECT_EQ(rows->back().date, kFirst.AddHours(45));
    EXPECT_EQ(rows->at(7).data.toStdString(), HexEncode(image.data() + 2304 + 7 * 128, 128));
    EXPECT_EQ(progress.starts, std::vector<int>{47});
    EXPECT_EQ(progress.positions.size(), 48u);  // every record of a polled image

    clock.Advance(3600s);
    const int before = log.Lines().size();
    Store(image, ImageForm::Polled);
    QStringList again = expected;
    again.removeAt(2);  // the meter exists now
    EXPECT_EQ(LogTexts(before), again);
    EXPECT_EQ(Count("001234_T"), 1);
    EXPECT_EQ(Count("001234_S"), 46);
    EXPECT_EQ(db->FindDevice("001234")->lastChecked, clock.LocalNow());
    EXPECT_EQ(db->Devices().size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(StoreImageTest, SlotsThatFailTheDateCheckAreSkipped) {
    // A zero meter clock (month 0) writes no current row; erased, zero and impossible-date
    // records are skipped, real ones stored.
    auto image = PolledImage(77, std::nullopt, kFirst, 3);
    std::memset(image.data() + 2304 + 3 * 128, 0x00, 128);             // empty slot
    PutRecord(image.data() + 2304 + 4 * 128, {2026, 2, 31, 5, 0, 0});  // 31 February
    std::uint8_t* badHour = image.data() + 2304 + 5 * 128;
    PutRecord(badHour, {2026, 3, 1, 0, 0, 0});
    badHour[0] = 0x24;  // hour 24
    Store(image, ImageForm::Polled);
    EXPECT_EQ(Count("000077_T"), 0);
    EXPECT_EQ(Count("000077_S"), 3);
    EXPECT_EQ(LogTexts().last(), QStringLiteral("Все операции с базой данных завершены"));
}

TEST_P(StoreImageTest, DumpImageStoresAllRecordsWithProgressEvery32) {
    const auto image = DumpImage(0xABCDEF, kMeterClock, {2025, 9, 1, 0, 0, 0}, 4096);
    Store(image, ImageForm::Dump);
    EXPECT_EQ(Count("11259375_S"), 4096);  // 0xABCDEF, more than six digits
    EXPECT_EQ(Count("11259375_T"), 1);
    EXPECT_EQ(progress.starts, std::vector<int>{4095});
    ASSERT_EQ(progress.positions.size(), 128u);
    EXPECT_EQ(progress.positions[1], 32);
    EXPECT_EQ(progress.positions.back(), 4064);

    // A second dump overlapping the first adds only its new hours.
    const auto later = DumpImage(0xABCDEF, kMeterClock.AddHours(1),
                                 DateTime{2025, 9, 1, 0, 0, 0}.AddHours(4000), 200);
    Store(later, ImageForm::Dump);
    EXPECT_EQ(Count("11259375_S"), 4200);
    EXPECT_EQ(Count("11259375_T"), 2);
}

// A meter whose clock was set back writes the same hour into two slots: the first slot in the
// image is stored, in both the short (polled) and the long (dump) form.
TEST_P(StoreImageTest, OfEqualDatesTheFirstSlotWins) {
    const struct {
        ImageForm form;
        std::vector<std::uint8_t> image;
        std::size_t recordsOffset, later;
        int rows;
    } cases[] = {
        {ImageForm::Polled, PolledImage(21, kMeterClock, kFirst), 2304, 40, 46},
        {ImageForm::Dump, DumpImage(22, kMeterClock, kFirst, 4000), 0, 3000, 4000},
    };
    for (auto c : cases) {
        PutRecord(c.image.data() + c.recordsOffset + 128 * c.later, kFirst.AddHours(5), 0xEE);
        Store(c.image, c.form);
        const QString prefix = c.form == ImageForm::Polled ? "000021" : "000022";
        EXPECT_EQ(Count(prefix + "_S"), c.rows - 1);
        const auto rows = db->ArchiveRows(prefix, kFirst.AddHours(5), kFirst.AddHours(5), -1);
        ASSERT_TRUE(rows && rows->size() == 1);
        EXPECT_EQ(rows->front().data.toStdString(),
                  HexEncode(c.image.data() + c.recordsOffset + 5 * 128, 128));
    }
    EXPECT_EQ(LogTexts().filter("Ошибка").size(), 0);
}

TEST_P(StoreImageTest, ExistingMeterIsFoundByCaseInsensitivePrefix) {
    DeviceRow row;
    row.deviceId = QStringLiteral("001234a котельная");
    ASSERT_TRUE(db->AddDevice(row).ok);
    const auto image = PolledImage(1234, kMeterClock, kFirst);
    clock.Advance(60s);
    const int before = log.Lines().size();
    Store(image, ImageForm::Polled);
    // The row is found, but the data go to the six-digit tables, which this meter lacks.
    EXPECT_EQ(db->Devices().size(), 1u);
    EXPECT_EQ(db->FindDevice(row.deviceId)->lastChecked, clock.LocalNow());
    const QStringList lines = LogTexts(before);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("Добавление текущих показаний..."));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Ошибка БД: "))) << lines[3].toStdString();
    EXPECT_FALSE(TableExists("001234_T"));
}

TEST_P(StoreImageTest, MissingArchiveTableStopsAfterTheCurrentRow) {
    const auto image = PolledImage(55, kMeterClock, kFirst);
    Store(image, ImageForm::Polled);
    QSqlQuery(db->Connection()).exec(QStringLiteral("DROP TABLE \"000055_S\""));
    Store(PolledImage(55, kMeterClock.AddHours(1), kFirst), ImageForm::Polled);
    EXPECT_EQ(Count("000055_T"), 2);
    const QStringList lines = LogTexts();
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Добавление статистики..."));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Ошибка БД: ")));
    EXPECT_EQ(progress.ends, 2);
}

// A trigger-free way to make inserts fail on both databases: an archive table made by hand
// with a constraint the store knows nothing of. Every row that fails is logged; every other
// row still goes in, in the short (polled) and the long (dump) form.
TEST_P(StoreImageTest, FailingInsertsAreLoggedAndTheOtherRowsStillGoIn) {
    const struct {
        const char* constraint;
        ImageForm form;
        int records, failing;
    } cases[] = {
        {"\"Extra\" TEXT NOT NULL", ImageForm::Polled, 5, 5},
        {"CHECK (\"Date\" <> '2026-03-05 03:00:00')", ImageForm::Polled, 5, 1},
        {"CHECK (\"Date\" <> '2026-03-05 03:00:00')", ImageForm::Dump, 100, 1},
    };
    for (const auto& c : cases) {
        const auto image = c.form == ImageForm::Polled
                               ? PolledImage(9, kMeterClock, kFirst, c.records)
                               : DumpImage(9, kMeterClock, kFirst, c.records);
        Store(image, c.form);
        QSqlQuery q(db->Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE \"000009_S\"")));
        ASSERT_TRUE(q.exec(
            QStringLiteral("CREATE TABLE \"000009_S\" (\"Date\" TIMESTAMP, \"Data\" TEXT, %1)")
                .arg(QLatin1String(c.constraint))));
        const int before = log.Lines().size();
        Store(image, c.form);
        const QStringList lines = LogTexts(before);
        EXPECT_EQ(lines.filter(QStringLiteral("Ошибка БД : ")).size(), c.failing) << c.constraint;
        EXPECT_EQ(lines.last(), QStringLiteral("Все операции с базой данных завершены"));
        EXPECT_EQ(Count("000009_S"), c.records - c.failing) << c.constraint;
        EXPECT_EQ(Count("000009_T"), 1);
    }
}

TEST_P(StoreImageTest, SessionHostShowsTheProgressAndThenTheDataAnew) {
    struct View final : DatabaseView {
        void ProgressStart(int maximum) override {
            steps.push_back("start " + std::to_string(maximum));
        }
        void ProgressPosition(int) override { ++positions; }
        void ProgressEnd() override { steps.push_back("end"); }
        void RefreshViews() override { steps.push_back("refresh"); }
        void ProcessMessages() override { ++events; }
        std::vector<std::string> steps;
        int positions = 0;
        int events = 0;
    } view;
    StandardSessionHost host(log, messages, *db, settings, dir.path().toStdString(), &view);
    host.StoreImage(ImageOf(PolledImage(1234, kMeterClock, kFirst)), ImageForm::Polled);
    EXPECT_EQ(view.steps, (std::vector<std::string>{"start 47", "end", "refresh"}));
    EXPECT_EQ(view.positions, 48);
    EXPECT_EQ(view.events, 48);  // the window handles its events at every step
    EXPECT_EQ(Count("001234_S"), 46);
}

// Stored times are calendar times: read back in a zone with daylight saving, the hour that the
// clocks skip (29 March 2026, 02:00 in Berlin) keeps its place.
TEST_P(StoreImageTest, TimesReadBackUnshiftedInAZoneWithDaylightSaving) {
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const DateTime skipped{2026, 3, 29, 2, 0, 0};
    clock.SetLocalNow({2026, 3, 29, 2, 30, 0});
    Store(DumpImage(5, skipped, skipped.AddHours(-1), 3), ImageForm::Dump);
    const auto rows = db->ArchiveRows("000005", skipped.AddHours(-2), skipped.AddHours(22), -1);
    const auto range = db->ArchiveRange("000005");
    const auto current = db->NewestCurrentRow("000005");
    const auto device = db->FindDevice("000005");
    if (oldZone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", oldZone);
    }
    tzset();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->at(1).date, skipped);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, skipped.AddHours(-1));
    EXPECT_EQ(range->second, skipped.AddHours(1));
    ASSERT_EQ(current.status, NewestRow::Status::Found);
    EXPECT_EQ(current.row.date, skipped);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->lastChecked, (DateTime{2026, 3, 29, 2, 30, 0}));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreImageTest,
                         ::testing::Values(DatabaseDriver::Sqlite, DatabaseDriver::Postgres),
                         BackendName);

}  // namespace
}  // namespace gathor::test
