#include "teplix/current/record_docs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "record_test_util.h"
#include "teplix/current/tech_layout.h"

namespace teplix {
namespace {

// The page templates are in its "reports" folder.
const std::string kProgramFolder = TG_SOURCE_DIR "/teplix/";

std::vector<std::string> Texts(const RecordingMessages& m) {
    std::vector<std::string> texts;
    for (const auto& s : m.shown) texts.push_back(s.text);
    return texts;
}

class RecordDocsTest : public testing::Test {
  protected:
    QString Save(RecordFileKind kind, const CurrentRecord& r, const QString& name) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(SaveRecordFile(kind, path, r));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(RecordDocsTest, OpeningCurrentValues) {
    const QString otherVersion = dir_.filePath("old.cur");
    {
        QByteArray bytes = SerializeRecordFile(RecordFileKind::Current, test::RecordWithScheme(1));
        bytes[20] = '2';
        QFile f(otherVersion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    struct Case {
        const char* what;
        QString path;
        bool opens;
        std::vector<std::string> messages;
    };
    const std::string openError = "Ошибка окрытия документа!";
    const Case cases[] = {
        {"good", Save(RecordFileKind::Current, test::RecordWithScheme(11, 1), "a.cur"), true, {}},
        {"other version", otherVersion, false, {openError}},
        {"tech file",
         Save(RecordFileKind::TechInfo, test::RecordWithScheme(11), "a.tin"),
         false,
         {openError}},
        {"missing", dir_.filePath("none.cur"), false, {openError}},
        {"scheme 0",
         Save(RecordFileKind::Current, test::RecordWithScheme(0), "s0.cur"),
         false,
         {"Схема не поддерживается!", openError}},
        {"scheme 3 variant 2",
         Save(RecordFileKind::Current, test::RecordWithScheme(3, 2), "s3.cur"),
         false,
         {"Ошибка загрузки файла отчета.", openError}},
    };
    for (const Case& k : cases) {
        RecordingMessages messages;
        CBinDoc doc(messages, kProgramFolder);
        int updates = 0;
        doc.SetViewsUpdatedHook([&] { ++updates; });
        EXPECT_EQ(doc.OpenDocument(k.path), k.opens) << k.what;
        EXPECT_EQ(doc.LoadFailed(), !k.opens) << k.what;
        EXPECT_EQ(Texts(messages), k.messages) << k.what;
        EXPECT_EQ(updates, k.opens ? 1 : 0) << k.what;
        for (const auto& shown : messages.shown) EXPECT_EQ(shown.icon, MsgIcon::Error);
    }
    // Each attempt shows the message once.
    RecordingMessages messages;
    CBinDoc doc(messages, kProgramFolder);
    EXPECT_FALSE(doc.OpenDocument(otherVersion));
    EXPECT_FALSE(doc.OpenDocument(otherVersion));
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{openError, openError}));
}

// Without its view the document checks what the view would do first: that the page template of
// the record's scheme can be read from the program's "reports" folder.
TEST_F(RecordDocsTest, CurrentValuesNeedTheirPageTemplate) {
    const std::string emptyFolder = dir_.path().toStdString() + "/";
    const std::string missing = emptyFolder + "reports/Current5.rpt";
    const std::string loadError = "Ошибка загрузки файла отчета.";
    struct Case {
        const char* what;
        std::string folder;
        CurrentRecord record;
        bool shown;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"delivered page", kProgramFolder, test::RecordWithScheme(5), true, {}},
        {"page missing",
         emptyFolder,
         test::RecordWithScheme(5),
         false,
         {loadError + "\n" + missing}},
        {"unknown scheme",
         emptyFolder,
         test::RecordWithScheme(16),
         false,
         {"Схема не поддерживается!"}},
        {"no page for scheme 3 variant 2",
         kProgramFolder,
         test::RecordWithScheme(3, 2),
         false,
         {loadError}},
    };
    for (const Case& k : cases) {
        RecordingMessages messages;
        CBinDoc doc(messages, k.folder);
        EXPECT_EQ(doc.SetRecord(k.record), k.shown) << k.what;
        EXPECT_EQ(Texts(messages), k.messages) << k.what;
    }
    // Opening a file of a scheme whose page is missing fails as well.
    RecordingMessages messages;
    CBinDoc doc(messages, emptyFolder);
    EXPECT_FALSE(
        doc.OpenDocument(Save(RecordFileKind::Current, test::RecordWithScheme(5), "a.cur")));
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{loadError + "\n" + missing, "Ошибка окрытия документа!"}));
}

TEST_F(RecordDocsTest, SetRecordRefreshesTheFirstViewAndReportsItsFailure) {
    RecordingMessages messages;
    CBinDoc doc(messages, kProgramFolder);
    std::vector<int> refreshed;
    int updates = 0;
    doc.SetRefreshView([&](const CurrentRecord& r) {
        refreshed.push_back(r.SchemeCode());
        return r.SchemeCode() != 7;
    });
    doc.SetViewsUpdatedHook([&] { ++updates; });
    EXPECT_TRUE(doc.SetRecord(test::RecordWithScheme(5)));
    EXPECT_TRUE(doc.SetRecord(test::RecordWithScheme(6)));  // cyclic reading: the same document
    EXPECT_FALSE(doc.SetRecord(test::RecordWithScheme(7)));
    EXPECT_EQ(refreshed, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(doc.Record().SchemeCode(), 7);  // saving writes the record as last received

    const QString path = dir_.filePath("last.cur");
    ASSERT_TRUE(doc.SaveDocument(path));
    EXPECT_EQ(LoadRecordFile(RecordFileKind::Current, path), doc.Record());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RecordDocsTest, OpeningTechnicalInformation) {
    CurrentRecord r = test::RecordWithScheme(5);
    r.SetU32(CurrentRecord::kSerialNumber, 99);
    RecordingMessages messages;
    {
        CTechDoc doc(messages);
        EXPECT_TRUE(doc.OpenDocument(Save(RecordFileKind::TechInfo, r, "a.tin")));
        EXPECT_EQ(doc.Record(), r);
        // A saved and reopened file draws the same table.
        const QString again = dir_.filePath("again.tin");
        ASSERT_TRUE(doc.SaveDocument(again));
        CTechDoc reopened(messages);
        ASSERT_TRUE(reopened.OpenDocument(again));
        EXPECT_EQ(CTechLayout::ForRecord(reopened.Record())->Rows(),
                  CTechLayout::ForRecord(doc.Record())->Rows());
    }
    EXPECT_TRUE(messages.shown.empty());

    CTechDoc doc(messages);
    EXPECT_FALSE(doc.OpenDocument(Save(RecordFileKind::Current, r, "a.cur")));
    // An unknown scheme opens the file but its window closes after message 137.
    EXPECT_TRUE(
        doc.OpenDocument(Save(RecordFileKind::TechInfo, test::RecordWithScheme(16), "b.tin")));
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{"Ошибка открытия документа!", "Схема не поддерживается!"}));
    EXPECT_FALSE(doc.SetRecord(test::RecordWithScheme(0)));
}

}  // namespace
}  // namespace teplix
