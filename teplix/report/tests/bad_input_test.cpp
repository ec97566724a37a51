#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <random>

#include "teplix/base/platform_names.h"
#include "teplix/report/painter_device.h"
#include "teplix/report/recording_device.h"
#include "teplix/report/rep_doc.h"
#include "teplix/report/report.h"
#include "teplix/report/vst_file.h"

namespace teplix {
namespace {

std::string SampleBytes() {
    QFile f(QString(TG_SOURCE_DIR) + "/teplix/report/tests/data/sample_statement.rpt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// Parses, fills and draws on a recorder and on a small image; must neither crash nor hang.
void Exercise(const std::string& bytes) {
    CReport report;
    report.LoadTemplateText(bytes);
    report.SetVariable("Grid1[1,1]", "x");
    report.SetVariable("ABONNUM", "1");
    RecordingDevice recorder(96, 96, 4760, 6814);
    report.Draw(recorder);
    report.SetPrinting(true);
    report.Draw(recorder);
    report.SetPrinting(false);
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterDevice device(painter);
    report.Draw(device);
    std::string values;
    report.StoreValues(values);
}

TEST(BadInput, ArbitraryBytesAsTemplate) {
    std::mt19937 random(20260101);
    const std::string sample = SampleBytes();
    const char alphabet[] = "OBJECT=REPORTGRIDLABELFONTPENCELL[],.\"\\n/ 0x9-+\n\r\t\x1A";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            bytes += round % 2 ? static_cast<char>(random() % 256)
                               : alphabet[random() % (sizeof alphabet - 1)];
        }
        Exercise(bytes);
        // The sample with a few bytes changed.
        std::string mutated = sample;
        for (int k = 0; k < 8; ++k)
            mutated[random() % mutated.size()] = static_cast<char>(random() % 256);
        Exercise(mutated);
    }
}

TEST(BadInput, HostileValues) {
    const char* templates[] = {
        "OBJECT=REPORTLABEL\nRECT=2147483647,-2147483648,2147483647,2147483647\nTEXT="
        "\"x\"\nMARGINS=-2147483648,0,0,0\n",
        "OBJECT=REPORTLINE\nPOINT1=-2147483648,-2147483648\nPOINT2=2147483647,2147483647\n",
        "OBJECT=FONT\nSIZE=2147483647\nOBJECT=FONT\nNUMBER=1\nSIZE=-2147483648\nOBJECT="
        "REPORTLABEL\nTEXT=\"a\"\n"
        "RECT=0,0,100,100\nOBJECT=REPORTLABEL\nFONT=1\nTEXT=\"b\"\nRECT=0,0,100,100\n",
        "OBJECT=PEN\nWIDTH=2147483647\nOBJECT=PEN\nNUMBER=1\nWIDTH=-5\nOBJECT=REPORTLINE\nPOINT2="
        "100,100\n"
        "OBJECT=REPORTLINE\nPEN=1\nPOINT2=100,100\n",
        "OBJECT=REPORTGRID\nDIM=128,128\nDEFROWHEIGHT=2147483647\nDEFCOLWIDTH=2147483647\nCELLS."
        "XCELLS=2147483647\n"
        "CELLS.YCELLS=-1\nNAME=G\n",
        "OBJECT=REPORTGRID\nDIM=2147483647,2147483647\nOBJECT=REPORTGRID\nDIM=-2147483648,-1\n",
        "OBJECT=REPORT\nSIZE=2147483647,-2147483648\nBKCOLOR=-1,-1,-1\n",
    };
    for (const char* t : templates) Exercise(t);
}

TEST(BadInput, ArbitraryBytesAsVst) {
    std::mt19937 random(7);
    struct Settings final : StatementSettings {
        std::string ProgramFolder() const override { return TG_SOURCE_DIR "/no/such/folder/"; }
        int Tnarabotki() const override { return 0; }
        int VidP1P2() const override { return 0; }
        int Abon485() const override { return 0; }
        void SetAbon485(int) override {}
        std::int32_t AbonNum() const override { return 0; }
        void SetAbonNum(std::int32_t) override {}
        int NetworkAddress() const override { return 0; }
    } settings;
    struct View final : CRepDocView {
        CReport report;
        CReport& Report() override { return report; }
        void OnUpdate() override {}
    };
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 3 ? std::string(kVstHeader) : std::string();
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) bytes += static_cast<char>(random() % 256);
        RecordingMessages messages;
        View view;
        CRepDoc doc(settings, messages);
        doc.AddView(&view);
        doc.Serialize(bytes);
        EXPECT_TRUE(doc.LoadFailed());  // no template can be found for any code here
        EXPECT_EQ(messages.shown.back().text, "Ошибка формата файла!");
        EXPECT_EQ(ReadVstHeader(bytes).has_value(),
                  bytes.size() >= kVstRecordsOffset && round % 3 != 0);
    }
}

}  // namespace
}  // namespace teplix
