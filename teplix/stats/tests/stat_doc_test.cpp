// The statistics document: filling, the .sta file of both versions, and refused files.
#include "teplix/stats/stat_doc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <new>
#include <random>

#include "fixtures.h"

namespace teplix {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<StatRecord> PatternRecords(int n, std::size_t size = kStatRecordSize) {
    std::vector<StatRecord> records(static_cast<std::size_t>(n));
    for (std::size_t r = 0; r < records.size(); ++r)
        for (std::size_t i = 0; i < size; ++i)
            records[r].bytes[i] = static_cast<std::uint8_t>(r * 31 + i + 1);
    return records;
}

StatSettings PatternSettings() {
    StatSettings s;
    for (std::size_t i = 0; i < kStatSettingsSize; ++i)
        s.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    return s;
}

void Append(Bytes& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void AppendU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A file as the older program wrote it: 152-byte records.
Bytes OldFile(const std::vector<StatRecord>& records, const StatSettings& settings) {
    Bytes out;
    Append(out, kStaHeaderV0021.data(), kStaHeaderV0021.size());
    AppendU32(out, static_cast<std::uint32_t>(records.size()));
    for (const StatRecord& r : records) Append(out, r.bytes.data(), kOldStatRecordSize);
    Append(out, settings.bytes.data(), kStatSettingsSize);
    return out;
}

struct DocFixture : ::testing::Test {
    RecordingMessages messages;
    int updates = 0;

    void Watch(CStatDoc& doc) {
        doc.SetViewsUpdatedHook([this] { ++updates; });
    }
    // A document holding two known records, as a refused load must leave it.
    void Fill(CStatDoc& doc) {
        ASSERT_TRUE(doc.SetStatistics(PatternSettings(), PatternRecords(2)));
        doc.SetModified(false);
        updates = 0;
    }
    void ExpectUnchanged(const CStatDoc& doc) {
        ASSERT_EQ(doc.Count(), 2u);
        EXPECT_EQ(doc.Records()[1].bytes, PatternRecords(2)[1].bytes);
        EXPECT_EQ(doc.Settings().bytes, PatternSettings().bytes);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(updates, 0);
    }
    void ExpectOneError(const char* text) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, text);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
        messages.shown.clear();
    }
};

TEST_F(DocFixture, SetStatisticsCopiesMarksModifiedAndUpdatesViews) {
    CStatDoc doc(messages);
    Watch(doc);
    EXPECT_EQ(doc.Count(), 0u);
    EXPECT_FALSE(doc.IsModified());
    std::vector<StatRecord> records = PatternRecords(3);
    ASSERT_TRUE(doc.SetStatistics(PatternSettings(), records));
    records[0].bytes[0] = 0;
    EXPECT_EQ(doc.Count(), 3u);
    EXPECT_EQ(doc.Records()[0].bytes[0], 1);
    EXPECT_EQ(doc.Settings().bytes, PatternSettings().bytes);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(messages.shown.empty());
    const StatRecordSet set = doc.RecordSet();
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.Settings().bytes, PatternSettings().bytes);
}

TEST_F(DocFixture, StoresVersion0030AndLoadsItBack) {
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.SetStatistics(PatternSettings(), PatternRecords(2)));
    const Bytes file = doc.Store();
    ASSERT_EQ(file.size(), 23u + 4 + 2 * 156 + 40);
    EXPECT_EQ(std::memcmp(file.data(), "Stat File Ver. 0.0.3.0\0", 23), 0);
    EXPECT_EQ(le::U32(file.data(), 23), 2u);
    EXPECT_EQ(file[27], 1);           // first record byte
    EXPECT_EQ(file[27 + 156], 32);    // second record
    EXPECT_EQ(file[27 + 312], 0xA0);  // settings
    EXPECT_EQ(file.back(), 0xA0 + 39);

    CStatDoc loaded(messages);
    Watch(loaded);
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.Records()[1].bytes, doc.Records()[1].bytes);
    EXPECT_EQ(loaded.Settings().bytes, PatternSettings().bytes);  // variant byte kept
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(loaded.Store(), file);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DocFixture, EmptyDocumentStoresItsSettingsToo) {
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.SetStatistics(PatternSettings(), {}));
    EXPECT_EQ(doc.Store().size(), 23u + 4 + 40);
}

TEST_F(DocFixture, LoadsVersion0021AndUpgradesOnStore) {
    StatSettings settings = PatternSettings();
    ASSERT_NE(settings.bytes[10], 0);
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.Load(OldFile(PatternRecords(3, kOldStatRecordSize), settings)));
    ASSERT_EQ(doc.Count(), 3u);
    for (const StatRecord& r : doc.Records()) {
        for (std::size_t i = 152; i < 156; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
    }
    EXPECT_EQ(doc.Records()[2].bytes[151], PatternRecords(3)[2].bytes[151]);
    EXPECT_EQ(doc.Settings().bytes[10], 0);  // no variant byte in that version
    settings.bytes[10] = 0;
    EXPECT_EQ(doc.Settings().bytes, settings.bytes);
    const Bytes upgraded = doc.Store();
    EXPECT_EQ(upgraded.size(), 535u);
    EXPECT_EQ(std::memcmp(upgraded.data(), kStaHeaderV0030.data(), 23), 0);
}

TEST_F(DocFixture, ZeroCountOpensEmptyWithoutReadingSettings) {
    for (std::string_view header : {kStaHeaderV0030, kStaHeaderV0021}) {
        Bytes file;
        Append(file, header.data(), header.size());
        AppendU32(file, 0);
        const Bytes withSettings = [&] {
            Bytes f = file;
            f.insert(f.end(), kStatSettingsSize, 0xAA);
            return f;
        }();
        for (const Bytes& f : {file, withSettings}) {
            CStatDoc doc(messages);
            ASSERT_TRUE(doc.Load(f));
            EXPECT_EQ(doc.Count(), 0u);
            EXPECT_EQ(doc.Settings().bytes, StatSettings{}.bytes);
            EXPECT_FALSE(doc.IsModified());
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DocFixture, UnknownHeaderIsAFormatErrorAndChangesNothing) {
    CStatDoc good(messages);
    ASSERT_TRUE(good.SetStatistics(PatternSettings(), PatternRecords(2)));
    const Bytes valid = good.Store();
    auto withHeader = [&](const char* header, std::size_t n) {
        Bytes f = valid;
        std::memcpy(f.data(), header, n);
        return f;
    };
    const std::vector<Bytes> files = {
        withHeader("Stat File Ver. 0.0.3.1", 23),  // version digit
        withHeader("Stat File Ver. 0.0.2.0", 23),
        withHeader("stat File Ver. 0.0.3.0", 23),   // case
        withHeader("Stat File Ver. 0.0.3.0 ", 23),  // no terminating NUL
        withHeader("Stat File Ver. 0.0.3\0\0", 23),
        withHeader("Current File Ver. 1.0\0", 22),  // another document's file
        Bytes{},
        Bytes(valid.begin(), valid.begin() + 22),  // shorter than any header
    };
    for (const Bytes& f : files) {
        CStatDoc doc(messages);
        Fill(doc);
        Watch(doc);
        EXPECT_FALSE(doc.Load(f));
        EXPECT_TRUE(doc.FormatError());
        ExpectOneError("Ошибка формата файла!");
        ExpectUnchanged(doc);
    }
}

TEST_F(DocFixture, EveryTruncationIsRefusedAndChangesNothing) {
    CStatDoc source(messages);
    ASSERT_TRUE(source.SetStatistics(PatternSettings(), PatternRecords(2)));
    const std::vector<Bytes> files = {
        source.Store(), OldFile(PatternRecords(2, kOldStatRecordSize), PatternSettings())};
    for (const Bytes& valid : files) {
        for (std::size_t n = kStaHeaderV0030.size(); n < valid.size(); ++n) {
            SCOPED_TRACE(n);
            CStatDoc doc(messages);
            Fill(doc);
            Watch(doc);
            EXPECT_FALSE(doc.Load(std::span(valid).first(n)));
            EXPECT_FALSE(doc.FormatError());
            ExpectOneError(kMsgTruncated);
            ExpectUnchanged(doc);
        }
    }
}

TEST_F(DocFixture, HugeCountInAShortFileIsRefusedBeforeAllocating) {
    for (std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 3u}) {
        Bytes file;
        Append(file, kStaHeaderV0030.data(), kStaHeaderV0030.size());
        AppendU32(file, count);
        file.insert(file.end(), 2 * kStatRecordSize + kStatSettingsSize, 0x11);  // room for 2
        CStatDoc doc(messages);
        Fill(doc);
        EXPECT_FALSE(doc.Load(file));
        ExpectOneError(kMsgTruncated);
        ExpectUnchanged(doc);
    }
}

TEST_F(DocFixture, BytesAfterTheSettingsAreIgnored) {
    CStatDoc source(messages);
    ASSERT_TRUE(source.SetStatistics(PatternSettings(), PatternRecords(1)));
    Bytes file = source.Store();
    file.insert(file.end(), 100, 0xEE);
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.Load(file));
    EXPECT_EQ(doc.Settings().bytes, PatternSettings().bytes);
}

// A machine without memory for the records.
class StarvedDoc : public CStatDoc {
  public:
    using CStatDoc::CStatDoc;

  protected:
    void ReserveRecords(std::vector<StatRecord>& records, std::size_t count) override {
        if (count > 2) throw std::bad_alloc();
        CStatDoc::ReserveRecords(records, count);
    }
};

TEST_F(DocFixture, OutOfMemoryShowsItsMessageAndKeepsTheDocument) {
    StarvedDoc doc(messages);
    Fill(doc);
    Watch(doc);
    EXPECT_FALSE(doc.SetStatistics(StatSettings{}, PatternRecords(3)));
    ExpectOneError("Недостаточно памяти для размещения статистики!");
    ExpectUnchanged(doc);

    CStatDoc big(messages);
    ASSERT_TRUE(big.SetStatistics(StatSettings{}, PatternRecords(3)));
    EXPECT_FALSE(doc.Load(big.Store()));
    ExpectOneError("Недостаточно памяти для размещения статистики!");
    ExpectUnchanged(doc);
}

TEST_F(DocFixture, AnyBytesAreLoadedOrRefusedCleanly) {
    // Valid headers followed by random counts and data of random length.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        Bytes file;
        const std::string_view header = round % 2 ? kStaHeaderV0030 : kStaHeaderV0021;
        Append(file, header.data(), header.size());
        const std::uint32_t count = round % 3 == 0 ? random() : random() % 4;
        AppendU32(file, count);
        const std::size_t tail = random() % 800;
        for (std::size_t i = 0; i < tail; ++i) file.push_back(static_cast<std::uint8_t>(random()));
        CStatDoc doc(messages);
        const bool loaded = doc.Load(file);
        const std::size_t recordSize = round % 2 ? 156 : 152;
        EXPECT_EQ(loaded, count == 0 || tail >= count * std::uint64_t{recordSize} + 40) << round;
        if (loaded) {
            EXPECT_EQ(doc.Count(), count);
        }
        messages.shown.clear();
    }
}

TEST_F(DocFixture, SavesAndOpensFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("Статистика 1.sta").toStdString();
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.SetStatistics(PatternSettings(), PatternRecords(4)));
    ASSERT_TRUE(doc.SaveDocument(path));
    EXPECT_FALSE(doc.IsModified());

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const Bytes expected = doc.Store();
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);

    CStatDoc opened(messages);
    ASSERT_TRUE(opened.OpenDocument(path));
    EXPECT_EQ(opened.Count(), 4u);
    EXPECT_EQ(opened.Records()[3].bytes, doc.Records()[3].bytes);
    EXPECT_TRUE(messages.shown.empty());

    // A truncated file on disk.
    file.close();
    ASSERT_TRUE(QFile::resize(QString::fromStdString(path), 100));
    EXPECT_FALSE(opened.OpenDocument(path));
    ExpectOneError(kMsgTruncated);
    EXPECT_EQ(opened.Count(), 4u);
}

TEST_F(DocFixture, FilesThatCannotBeOpenedOrWrittenGiveMessages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CStatDoc doc(messages);
    ASSERT_TRUE(doc.SetStatistics(PatternSettings(), PatternRecords(1)));

    const std::string missing = dir.filePath("нет.sta").toStdString();
    EXPECT_FALSE(doc.OpenDocument(missing));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kMsgOpenError + missing);
    messages.shown.clear();

    EXPECT_FALSE(doc.OpenDocument(dir.path().toStdString()));  // a folder
    EXPECT_EQ(messages.shown.size(), 1u);
    messages.shown.clear();

    const std::string nowhere = dir.filePath("no/such/folder/x.sta").toStdString();
    EXPECT_FALSE(doc.SaveDocument(nowhere));
    ExpectOneError((kMsgSaveError + nowhere + ": папка не существует").c_str());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Count(), 1u);
}

}  // namespace
}  // namespace teplix
