// Dump conversion and the imports after it. The input fills a dump: its first 2048 bytes the
// timer image, the rest the archive slots from slot 0, the other slots erased, so that every
// input is a dump of the one valid size. Odd inputs also go straight to the readers of an .fls
// (the input after a .tmr's 2304 bytes) and its .tmr.
#include "teplix/shell/dump_import.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "teplix/link/record_selection.h"
#include "teplix/stats/stat_doc.h"

namespace {

// The statistics document the program would open, stored as its .sta.
class StoringSteps final : public teplix::ImportSteps {
  public:
    void CurrentValuesStep(const teplix::CurrentRecord&) override {}
    void StatisticsStep(const teplix::CurrentRecord&, const teplix::StatSettings& settings,
                        std::vector<teplix::StatRecord> records) override {
        teplix::SortByTime(records, records.size());
        fuzz::NoMessages messages;
        teplix::CStatDoc doc(messages);
        if (doc.SetStatistics(settings, records)) doc.Store();
    }
};

QByteArray DumpOf(fuzz::Input& input) {
    QByteArray dump(static_cast<qsizetype>(teplix::kDumpImageSize), '\xFF');
    const auto timer = input.Take(teplix::kTimerImageSize);
    std::copy(timer.begin(), timer.end(), dump.begin() + teplix::kDumpFlashSize);
    const auto flash = input.Take(teplix::kDumpFlashSize);
    std::copy(flash.begin(), flash.end(), dump.begin());
    return dump;
}

void ReadPair(const std::uint8_t* data, std::size_t size) {
    const std::size_t tmrSize = std::min(size, teplix::kTmrFileSize);
    QByteArray tmrBytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(tmrSize));
    QByteArray flsBytes(reinterpret_cast<const char*>(data + tmrSize),
                        static_cast<qsizetype>(size - tmrSize));
    QBuffer tmr(&tmrBytes);
    QBuffer fls(&flsBytes);
    tmr.open(QIODevice::ReadOnly);
    fls.open(QIODevice::ReadOnly);
    teplix::ReadCurrentFromTmr(tmr);
    std::vector<teplix::StatRecord> records;
    teplix::ReadStatistics(fls, tmr, records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EnsureCoreApplication();
    const QDir dir(QString::fromStdString(fuzz::ScratchFolder()));
    if (size & 1) ReadPair(data, size);

    fuzz::Input input(data, size);
    const QString dumpPath = dir.filePath(QStringLiteral("fuzz.bin"));
    QFile dump(dumpPath);
    if (!dump.open(QIODevice::WriteOnly) || dump.write(DumpOf(input)) != teplix::kDumpImageSize)
        return 0;
    dump.close();
    fuzz::NoMessages messages;
    StoringSteps steps;
    teplix::ImportDumpFromCommandLine(dumpPath, dir.filePath(QStringLiteral("temp")), messages,
                                      steps);
    return 0;
}
