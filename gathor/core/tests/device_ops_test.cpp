#include <QFile>
#include <QSqlQuery>

#include "db_fixture.h"
#include "gathor/core/questions.h"

namespace gathor::test {
namespace {

class DeviceOpsTest : public DbTest {
  protected:
    DeviceRow Row(const QString& id) {
        DeviceRow row;
        row.deviceId = id;
        row.abonent = QStringLiteral("ТЭЦ-2");
        row.port = QStringLiteral("COM2");
        row.baud = QStringLiteral("19200");
        row.queryHour = 10;
        row.queryMinute = 30;
        row.queryRetry = 2;
        return row;
    }
    QStringList TableNames() {
        QSqlQuery q(db->Connection());
        if (IsSqlite()) {
            q.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        } else {
            q.exec(
                QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                               "table_schema = current_schema() "
                               "ORDER BY table_name COLLATE \"C\""));
        }
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        return names;
    }
};

TEST_P(DeviceOpsTest, HostileIdsNameExactlyTheirOwnTables) {
    const QString ids[] = {
        QStringLiteral("x\"; DROP TABLE \"Devices\"; --"),
        QStringLiteral("Robert'); DROP TABLE Devices;--"),
        QStringLiteral("[Template] a.b"),
        QStringLiteral("Template"),  // its tables are Template_T and Template_S, not the pattern
        QStringLiteral("Котельная №5"),
    };
    for (const QString& id : ids) ASSERT_TRUE(db->AddDevice(Row(id)).ok) << id.toStdString();
    EXPECT_EQ(db->Devices().size(), std::size(ids));
    for (const QString& id : ids) {
        EXPECT_EQ(Count(id + "_T"), 0) << id.toStdString();
        EXPECT_EQ(Count(id + "_S"), 0) << id.toStdString();
        EXPECT_EQ(db->FindDevice(id)->tableName, id);
    }
    EXPECT_EQ(TableNames().size(), 2 + 2 * std::size(ids));
    EXPECT_EQ(Count("Template"), 0);

    const int before = log.Lines().size();
    ASSERT_TRUE(db->DeleteDevice(*db->FindDevice(ids[0])));
    EXPECT_EQ(LogTexts(before),
              QStringList({"Удаление прибора №" + ids[0] + "...", "Прибор удален."}));
    EXPECT_FALSE(TableExists(ids[0] + "_T"));
    EXPECT_FALSE(TableExists(ids[0] + "_S"));
    EXPECT_EQ(db->Devices().size(), std::size(ids) - 1);
    EXPECT_TRUE(TableExists("Template"));
    EXPECT_EQ(TableNames().size(), 2 + 2 * (std::size(ids) - 1));
}

TEST_P(DeviceOpsTest, AddRefusesEmptyTooLongAndClashingIdsWithoutChanges) {
    ASSERT_TRUE(db->AddDevice(Row("Abc")).ok);
    EXPECT_EQ(LogTexts(), QStringList({"Добавлен прибор №Abc"}));
    const struct {
        QString id;
        const char* message;
    } cases[] = {
        {QString(), "Поле \"Номер прибора\" не может быть пустым!"},
        {QString(62, u'x'), "Недопустимый номер прибора: "},
        {QString(31, u'ж'), "Недопустимый номер прибора: "},  // 62 bytes in UTF-8
        {QStringLiteral("aBC"), "Прибор №Abc уже есть в списке"},
        {QStringLiteral("0012\n34"), "Недопустимый номер прибора: в номере есть управляющий"},
        {QStringLiteral("001234\t"), "Недопустимый номер прибора: в номере есть управляющий"},
        {QStringLiteral("001234 "), "Недопустимый номер прибора: пробелы в начале или в конце"},
        {QStringLiteral(" 001234"), "Недопустимый номер прибора: пробелы в начале или в конце"},
        {QStringLiteral("sqlite_master"), "Недопустимый номер прибора: номера, начинающиеся с"},
        {QStringLiteral("SQLite_x"), "Недопустимый номер прибора: номера, начинающиеся с"},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        EXPECT_FALSE(Shown(db->AddDevice(Row(c.id)))) << c.id.toStdString();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Ошибка");
        EXPECT_TRUE(messages.shown[0].text.starts_with(c.message)) << messages.shown[0].text;
    }
    EXPECT_EQ(db->Devices().size(), 1u);
    EXPECT_TRUE(db->AddDevice(Row(QString(61, u'x'))).ok);
}

TEST_P(DeviceOpsTest, AddIsAllOrNothingWhenATableCannotBeMade) {
    QSqlQuery(db->Connection()).exec(QStringLiteral("CREATE TABLE \"m1_T\" (\"x\" INTEGER)"));
    messages.shown.clear();
    EXPECT_FALSE(Shown(db->AddDevice(Row("m1"))));
    EXPECT_FALSE(db->FindDevice("m1"));
    EXPECT_FALSE(TableExists("m1_S"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.starts_with("Ошибка БД: "));
}

TEST_P(DeviceOpsTest, EditChangesTheRowButNeverItsIdOrTables) {
    ASSERT_TRUE(db->AddDevice(Row("e1")).ok);
    DeviceRow row = *db->FindDevice("e1");
    row.address = QStringLiteral("ул. Ленина, 1");
    row.linkType = QStringLiteral("MODEM");
    row.phone = QStringLiteral("8-34-56");
    row.pulse = 1;
    row.queryHour = 25;
    row.tableName = QStringLiteral("other");
    ASSERT_TRUE(db->EditDevice(row).ok);
    const DeviceRow stored = *db->FindDevice("e1");
    EXPECT_EQ(stored.address, row.address);
    EXPECT_EQ(stored.linkType, QStringLiteral("MODEM"));
    EXPECT_EQ(stored.pulse, 1);
    EXPECT_EQ(stored.queryHour, 25);
    EXPECT_EQ(stored.tableName, QStringLiteral("e1"));
}

TEST(DeviceQuestions, DeleteAndPurgeAreAskedWithTheProgramsTexts) {
    RecordingQuestions questions;
    questions.answers = {false, true};
    EXPECT_FALSE(questions.Ask(kPurgeDataQuestion));
    EXPECT_TRUE(questions.Ask(kDeleteDeviceQuestion));
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].text,
              "Все данные (текущие и статистика) будут удалены! Продолжить?");
    EXPECT_EQ(questions.asked[0].caption, "ВНИМАНИЕ");
    EXPECT_EQ(questions.asked[0].icon, MsgIcon::Warning);
    EXPECT_EQ(questions.asked[1].text,
              "Вы действительно хотите удалить всю информацию о текущем приборе?");
    EXPECT_EQ(questions.asked[1].caption, "Предупреждение");
    EXPECT_EQ(questions.asked[1].icon, MsgIcon::Question);
}

TEST_P(DeviceOpsTest, PurgeEmptiesBothTablesAndSetsLastChecked3652DaysBack) {
    const auto image = PolledImage(42, DateTime{2026, 3, 7, 9, 0, 0}, {2026, 3, 5, 0, 0, 0});
    Store(image, ImageForm::Polled);
    ASSERT_TRUE(db->PurgeData(*db->FindDevice("000042")));
    EXPECT_EQ(Count("000042_T"), 0);
    EXPECT_EQ(Count("000042_S"), 0);
    EXPECT_EQ(db->FindDevice("000042")->lastChecked, clock.LocalNow().AddDays(-3652));
    // The tables work as before: the same image goes in again in full.
    Store(image, ImageForm::Polled);
    EXPECT_EQ(Count("000042_S"), 46);
}

TEST_P(DeviceOpsTest, DeleteGoesOnWhenTheTablesAreAlreadyGone) {
    ASSERT_TRUE(db->AddDevice(Row("d1")).ok);
    QSqlQuery(db->Connection()).exec(QStringLiteral("DROP TABLE \"d1_S\""));
    log.ClearLog();
    ASSERT_TRUE(db->DeleteDevice(*db->FindDevice("d1")));
    const QStringList lines = LogTexts();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("Ошибка БД : "));
    EXPECT_EQ(lines[2], QStringLiteral("Прибор удален."));
    EXPECT_FALSE(TableExists("d1_T"));
    EXPECT_FALSE(db->FindDevice("d1"));
}

TEST_P(DeviceOpsTest, DataPageFollowsTheCurrentRow) {
    EXPECT_FALSE(db->DataPage(std::nullopt).open);
    EXPECT_EQ(db->DataPage(std::nullopt).caption, QStringLiteral(" Прибор № 000000 "));
    Store(PolledImage(42, DateTime{2026, 3, 7, 9, 0, 0}, {2026, 3, 5, 0, 0, 0}), ImageForm::Polled);
    const DataPageState page = db->DataPage(db->FindDevice("000042"));
    EXPECT_TRUE(page.open);
    EXPECT_EQ(page.caption, QStringLiteral(" Прибор № 000042 "));
    EXPECT_EQ(page.tableName, QStringLiteral("000042"));
    ASSERT_TRUE(page.exportRange);
    EXPECT_EQ(page.exportRange->first, (DateTime{2026, 3, 5, 0, 0, 0}));
    EXPECT_EQ(page.exportRange->second, (DateTime{2026, 3, 6, 21, 0, 0}));

    ASSERT_TRUE(db->AddDevice(Row("empty")).ok);
    const DataPageState empty = db->DataPage(db->FindDevice("empty"));
    EXPECT_TRUE(empty.open);
    EXPECT_FALSE(empty.exportRange);  // no archive rows: the date fields stay as they are
    DeviceRow noTable = *db->FindDevice("empty");
    noTable.tableName.clear();
    EXPECT_FALSE(db->DataPage(noTable).open);
    noTable.tableName = "gone";
    log.ClearLog();
    EXPECT_FALSE(db->DataPage(noTable).open);
    EXPECT_TRUE(LogTexts().last().startsWith("Ошибка БД: "));
}

INSTANTIATE_TEST_SUITE_P(Backends, DeviceOpsTest,
                         ::testing::Values(DatabaseDriver::Sqlite, DatabaseDriver::Postgres),
                         BackendName);

}  // namespace
}  // namespace gathor::test

namespace gathor::test {
namespace {

TEST(SqlErrorWords, SqliteFailuresOfTheFileAreToldInTheProgramsWords) {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "words");
    sqlite.setDatabaseName(QStringLiteral("/site/data.db"));
    const struct {
        const char* code;
        const char* words;  // empty: SQLite's own text
    } cases[] = {
        {"11",
         "файл базы данных /site/data.db поврежден или не является базой данных Gathor. "
         "Восстановите базу данных из резервной копии"},
        {"26", "файл базы данных /site/data.db поврежден"},
        {"8", "файл базы данных /site/data.db открыт только для чтения"},
        {"1032", "файл базы данных /site/data.db открыт только для чтения"},  // READONLY_DBMOVED
        {"14", "файл базы данных /site/data.db не удается открыть"},
        {"19", ""},  // a constraint: the database's text
    };
    for (const auto& c : cases) {
        const QSqlError error(QStringLiteral("Unable to execute statement"),
                              QStringLiteral("database disk image is malformed"),
                              QSqlError::StatementError, QString::fromLatin1(c.code));
        const QString text = SqlErrorText(error, sqlite);
        if (*c.words)
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.words))) << text.toStdString();
        else
            EXPECT_EQ(text, SqlErrorText(error));
    }
    sqlite = QSqlDatabase();
    QSqlDatabase::removeDatabase("words");
}

}  // namespace
}  // namespace gathor::test
