#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "teplix/base/platform_names.h"
#include "teplix/report/rep_doc.h"
#include "teplix/report/rep_except.h"
#include "teplix/report/vst_file.h"

namespace teplix {
namespace {

struct FakeSettings final : StatementSettings {
    std::string folder;
    int tnarabotki = 0, vidP1P2 = 0, abon485 = 0, address = 0;
    std::int32_t abonNum = 0;
    std::string ProgramFolder() const override { return folder; }
    int Tnarabotki() const override { return tnarabotki; }
    int VidP1P2() const override { return vidP1P2; }
    int Abon485() const override { return abon485; }
    void SetAbon485(int v) override { abon485 = v; }
    std::int32_t AbonNum() const override { return abonNum; }
    void SetAbonNum(std::int32_t v) override { abonNum = v; }
    int NetworkAddress() const override { return address; }
};

struct HeadlessView final : CRepDocView {
    CReport report;
    int updates = 0;
    int shown = 0;
    CReport& Report() override { return report; }
    void OnUpdate() override { ++updates; }
    void ShowFrame() override { ++shown; }
};

void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// A program folder with "reports/" and "reports1/"; each template names its label after its
// folder and file, so a test sees which one was read.
class StatementDocument : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_.folder = dir_.path().toStdString() + "/";
        for (const char* folder : {"reports", "reports1"}) {
            QDir(dir_.path()).mkdir(folder);
            for (const char* file : {"report5D.rpt", "rep5D.rpt", "report5H_2.rpt", "rep2H.rpt"}) {
                const std::string text =
                    std::string("OBJECT=REPORTLABEL\nNAME=\"WHICH\"\nTEXT=\"") + folder + "/" +
                    file +
                    "\"\nOBJECT=REPORTLABEL\nNAME=SYSTEM\nOBJECT=REPORTLABEL\n"
                    "NAME=ABONNUM\nOBJECT=REPORTLABEL\nNAME=\"empty\"\n"
                    "OBJECT=REPORTGRID\nDIM=3,3\nNAME=\"Grid1\"\nROW[1].NAME=R\n";
                WriteFile(dir_.filePath(QString(folder) + "/" + file), Utf8ToCp1251(text));
            }
        }
    }

    std::string Which(CRepDoc& doc) {
        std::string text;
        doc.Report()->Objects().at(0)->GetText(text);
        return text;
    }

    QTemporaryDir dir_;
    FakeSettings settings_;
    RecordingMessages messages_;
};

TEST_F(StatementDocument, TemplateChoiceByCodeAndSettings) {
    struct Case {
        std::int32_t code;
        int vidP1P2, tnarabotki;
        const char* which;
    };
    const Case cases[] = {
        {81, 0, 0, "reports1/rep5D.rpt"},      {81, 1, 0, "reports1/report5D.rpt"},
        {81, 2, 1, "reports/rep5D.rpt"},       {81, 1, 1, "reports/report5D.rpt"},
        {82, 0, 0, "reports1/report5H_2.rpt"}, {82, 1, 1, "reports/report5H_2.rpt"},
        {32, 0, 2, "reports1/rep2H.rpt"},
    };
    for (const Case& c : cases) {
        settings_.vidP1P2 = c.vidP1P2;
        settings_.tnarabotki = c.tnarabotki;
        HeadlessView view;
        CRepDoc doc(settings_, messages_);
        doc.AddView(&view);
        ASSERT_TRUE(doc.LoadTemplateByCode(c.code)) << c.code;
        EXPECT_EQ(Which(doc), c.which) << c.code << " " << c.vidP1P2 << " " << c.tnarabotki;
        EXPECT_EQ(doc.StatementCode(), c.code);
        EXPECT_EQ(view.updates, 1);
    }
    EXPECT_TRUE(messages_.shown.empty());

    // Every code of the table has a name; neighbours of the table have none.
    for (std::int32_t code : {16, 19, 66, 131, 147, 193, 211})
        EXPECT_TRUE(CRepDoc::TemplateFileName(code, 1));
    for (std::int32_t code : {0, 15, 20, 65, 67, 212, -16})
        EXPECT_FALSE(CRepDoc::TemplateFileName(code, 1));
    EXPECT_EQ(*CRepDoc::TemplateFileName(144, 0), "rep10H_1.rpt");
    EXPECT_EQ(*CRepDoc::TemplateFileName(145, 0), "report9H_2.rpt");
}

TEST_F(StatementDocument, TemplateFailures) {
    HeadlessView view;
    CRepDoc doc(settings_, messages_);
    EXPECT_FALSE(doc.LoadTemplateByCode(81));  // no view, no report: no message
    EXPECT_TRUE(messages_.shown.empty());

    doc.AddView(&view);
    EXPECT_FALSE(doc.LoadTemplateByCode(65));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Схема не поддерживается!");
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(doc.StatementCode(), 65);

    EXPECT_FALSE(doc.LoadTemplateByCode(16));  // in the table, but no file
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].text, "Ошибка загрузки файла отчета.");
    EXPECT_EQ(view.updates, 0);
}

TEST_F(StatementDocument, VstRoundTripIsByteExact) {
    const QString path = dir_.filePath("s.vst");
    {
        HeadlessView view;
        CRepDoc doc(settings_, messages_);
        doc.AddView(&view);
        ASSERT_TRUE(doc.LoadTemplateByCode(81));
        doc.SetVariable("Grid1[1,2]", "1.5\n-0.25");
        doc.SetVariable("Grid1[0,0]", "Итого:");
        doc.ApplySystemName("Отопление");
        ASSERT_TRUE(doc.OnSaveDocument(path.toStdString()));
        EXPECT_EQ(doc.PathName(), path.toStdString());
    }
    const std::string z(1, '\0');
    const std::string expected =
        std::string("Vandrel Report File Ver. 2.0") + z + std::string("\x51\0\0\0", 4) +
        Utf8ToCp1251("WHICH=reports1/rep5D.rpt") + z + Utf8ToCp1251("SYSTEM=Отопление") + z +
        Utf8ToCp1251("Grid1[0,0]=Итого:") + z + "R[2]=1.5\n-0.25" + z;
    EXPECT_EQ(ReadFile(path), expected);

    HeadlessView view;
    CRepDoc reopened(settings_, messages_);
    reopened.AddView(&view);
    ASSERT_TRUE(reopened.OnOpenDocument(path.toStdString()));
    EXPECT_FALSE(reopened.LoadFailed());
    EXPECT_EQ(reopened.StatementCode(), 81);
    EXPECT_EQ(reopened.Serialize(), expected);  // same texts, empty labels still empty
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StatementDocument, BadVstFilesOpenNothing) {
    const std::string z(1, '\0');
    const std::string good = VstHeaderBytes(81);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"another version",
         std::string("Vandrel Report File Ver. 1.0") + z + std::string("\x51\0\0\0", 4),
         {"Ошибка формата файла!"}},
        {"header without its zero",
         std::string("Vandrel Report File Ver. 2.0X") + std::string("\x51\0\0\0", 4),
         {"Ошибка формата файла!"}},
        {"ends in the header", good.substr(0, 20), {"Ошибка формата файла!"}},
        {"ends in the code", good.substr(0, 31), {"Ошибка формата файла!"}},
        {"empty", "", {"Ошибка формата файла!"}},
        {"unsupported code",
         VstHeaderBytes(65) + "A=b" + z,
         {"Схема не поддерживается!", "Ошибка формата файла!"}},
        {"missing template",
         VstHeaderBytes(16),
         {"Ошибка загрузки файла отчета.", "Ошибка формата файла!"}},
    };
    for (const Case& c : cases) {
        const QString path = dir_.filePath("bad.vst");
        WriteFile(path, c.bytes);
        RecordingMessages messages;
        HeadlessView view;
        CRepDoc doc(settings_, messages);
        doc.AddView(&view);
        EXPECT_FALSE(doc.OnOpenDocument(path.toStdString())) << c.what;
        EXPECT_TRUE(doc.LoadFailed()) << c.what;
        ASSERT_EQ(messages.shown.size(), c.messages.size()) << c.what;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(messages.shown[i].text, c.messages[i]) << c.what;
    }
    RecordingMessages messages;
    HeadlessView view;
    CRepDoc doc(settings_, messages);
    doc.AddView(&view);
    EXPECT_FALSE(doc.OnOpenDocument(dir_.filePath("missing.vst").toStdString()));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(StatementDocument, RecordsFillByNameAndByIndex) {
    const std::string z(1, '\0');
    HeadlessView view;
    CRepDoc doc(settings_, messages_);
    doc.AddView(&view);
    doc.Serialize(VstHeaderBytes(82) + "Grid1[2,1]=by index" + z + "R[0]=by row name" + z +
                  "NOBODY=x" + z + "=y" + z + "no equals" + z + "empty=" + z + "SYSTEM=a=b" + z +
                  "SYSTEM=tail");
    ASSERT_FALSE(doc.LoadFailed());
    std::string text;
    auto* grid = doc.Report()->Objects().at(4).get();
    grid->FindByName("Grid1[2,1]")->GetText(text);
    EXPECT_EQ(text, "by index");
    grid->FindByName("Grid1[1,0]")->GetText(text);
    EXPECT_EQ(text, "by row name");
    doc.Report()->Objects().at(1)->GetText(text);
    EXPECT_EQ(text, "a=b");  // split at the first "="; the unterminated tail is ignored
}

TEST_F(StatementDocument, SubscriberNumberAndSystemName) {
    HeadlessView view;
    CRepDoc doc(settings_, messages_);
    doc.AddView(&view);
    ASSERT_TRUE(doc.LoadTemplateByCode(81));
    settings_.abonNum = 12;
    settings_.address = 57;
    EXPECT_EQ(doc.SubscriberNumberForDialog(), 12);
    settings_.abon485 = 1;
    EXPECT_EQ(doc.SubscriberNumberForDialog(), 57);  // follows the network address
    EXPECT_EQ(settings_.abonNum, 57);

    doc.ApplySubscriberNumber(false, 99999999);
    EXPECT_EQ(settings_.abon485, 0);
    EXPECT_EQ(settings_.abonNum, 99999999);
    std::string text;
    doc.Report()->Objects().at(2)->GetText(text);
    EXPECT_EQ(text, "99999999");
    doc.ApplySubscriberNumber(true, 5);
    EXPECT_EQ(settings_.abon485, 1);
    doc.Report()->Objects().at(2)->GetText(text);
    EXPECT_EQ(text, "57");

    doc.ApplySystemName("Г.В.С.");
    doc.Report()->Objects().at(1)->GetText(text);
    EXPECT_EQ(text, "Г.В.С.");
    doc.ApplySystemName("");
    doc.Report()->Objects().at(1)->GetText(text);
    EXPECT_EQ(text, "");
    EXPECT_GE(view.updates, 4);

    doc.ShowFrame();
    EXPECT_EQ(view.shown, 1);
    doc.RemoveView(&view);
    EXPECT_EQ(doc.Report(), nullptr);
}

TEST(StatementException, MessageAndDefault) {
    RecordingMessages messages;
    CRepExcept().ShowError(messages);
    CRepExcept("Диапазон дат больше 31 дня.").ShowError(messages);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка создания отчета.");
    EXPECT_EQ(messages.shown[1].text, "Диапазон дат больше 31 дня.");
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Error);
    try {
        throw CRepExcept("x");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "x");
    }
}

}  // namespace
}  // namespace teplix
