#include "teplix/current/record_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "record_test_util.h"
#include "tests/support/file_size_limit.h"

namespace teplix {
namespace {

CurrentRecord Sample() {
    CurrentRecord r = test::RecordWithScheme(11, 1);
    for (std::size_t i = 0; i < CurrentRecord::kSize; ++i)
        r.bytes[i] ^= static_cast<std::uint8_t>(i);
    return r;
}

TEST(RecordFiles, LayoutAndRoundTrip) {
    const CurrentRecord r = Sample();
    const QByteArray cur = SerializeRecordFile(RecordFileKind::Current, r);
    ASSERT_EQ(cur.size(), 22 + 252);
    EXPECT_EQ(QByteArray(cur.constData(), 22), QByteArray("Current File Ver. 1.0", 22));
    EXPECT_EQ(cur.at(21), '\0');
    EXPECT_EQ(static_cast<std::uint8_t>(cur.at(22 + 129)), r.SchemeCode());
    const QByteArray tin = SerializeRecordFile(RecordFileKind::TechInfo, r);
    ASSERT_EQ(tin.size(), 24 + 252);
    EXPECT_EQ(QByteArray(tin.constData(), 24), QByteArray("Tech Info File Ver. 1.0", 24));

    QTemporaryDir dir;
    for (auto kind : {RecordFileKind::Current, RecordFileKind::TechInfo}) {
        const QString path = dir.filePath(kind == RecordFileKind::Current ? "a.cur" : "a.tin");
        ASSERT_TRUE(SaveRecordFile(kind, path, r));
        const auto back = LoadRecordFile(kind, path);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, r);
    }
}

TEST(RecordFiles, RefusesOtherHeadersAndShortFiles) {
    const QByteArray good = SerializeRecordFile(RecordFileKind::Current, Sample());
    auto changed = [&](int at, char c) {
        QByteArray b = good;
        b[at] = c;
        return b;
    };
    const std::pair<const char*, QByteArray> bad[] = {
        {"other version", changed(20, '1')},
        {"no zero byte after the text", changed(21, ' ')},
        {"lower case", changed(0, 'c')},
        {"tech header", SerializeRecordFile(RecordFileKind::TechInfo, Sample())},
        {"record one byte short", good.left(good.size() - 1)},
        {"header only", good.left(22)},
        {"header cut", good.left(10)},
        {"empty", QByteArray()},
    };
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(ParseRecordFile(RecordFileKind::Current, bytes)) << what;
    }
    // Extra bytes after the record are never read.
    EXPECT_TRUE(ParseRecordFile(RecordFileKind::Current, good + QByteArray(10, 'x')));
    EXPECT_FALSE(ParseRecordFile(RecordFileKind::TechInfo, good));
}

TEST(RecordFiles, AnyContentIsReadOrRefusedWithoutCrash) {
    std::mt19937 rng(7);
    const QByteArray header = SerializeRecordFile(RecordFileKind::TechInfo, {}).left(24);
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes(static_cast<qsizetype>(rng() % 400), '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        if (i % 2)
            bytes.replace(0, std::min<qsizetype>(24, bytes.size()), header.left(bytes.size()));
        const auto r = ParseRecordFile(RecordFileKind::TechInfo, bytes);
        EXPECT_EQ(r.has_value(), i % 2 == 1 && bytes.size() >= 276) << i;
    }
}

TEST(RecordFiles, MissingFileAndMissingFolder) {
    QTemporaryDir dir;
    EXPECT_FALSE(LoadRecordFile(RecordFileKind::Current, dir.filePath("none.cur")));
    QString error;
    EXPECT_FALSE(SaveRecordFile(RecordFileKind::Current, dir.filePath("no/such/dir/x.cur"),
                                Sample(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordFiles, FullDiskFailsTheSaveAndKeepsThePreviousFile) {
    QTemporaryDir dir;
    for (const RecordFileKind kind : {RecordFileKind::Current, RecordFileKind::TechInfo}) {
        for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
            const QString path = dir.filePath("old");
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("previous");
            old.close();
            EXPECT_TRUE(test_support::SavedUnderLimit(limit, [&] {
                QString error;
                return !SaveRecordFile(kind, path, Sample(), &error) && !error.isEmpty();
            }));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "previous") << limit;
            old.close();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
}

}  // namespace
}  // namespace teplix
