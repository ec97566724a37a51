#include "teplix/shell/dump_import.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <string>

#include "teplix/stats/archive_record.h"

namespace teplix {

namespace {

constexpr std::size_t kBlock = 128;
constexpr std::size_t kFlashBlocks = kDumpFlashSize / kBlock;

const std::uint8_t* Bytes(const QByteArray& a) {
    return reinterpret_cast<const std::uint8_t*>(a.constData());
}

// An erased archive slot: its hour or day byte is 0xFF (never valid BCD).
bool IsErased(const std::uint8_t* block) {
    return block[0] == 0xFF || block[1] == 0xFF;
}

std::span<const std::uint8_t, kBlock> BlockAt(const std::uint8_t* p) {
    return std::span<const std::uint8_t, kBlock>(p, kBlock);
}

// Counts a block that is no record; true for an archive record.
bool IsRecord(const std::uint8_t* block, SkippedBlocks& skipped) {
    if (HasRealDate(BlockAt(block))) return true;
    if (std::all_of(block, block + kBlock, [](std::uint8_t b) { return b == 0; }))
        ++skipped.empty;
    else
        ++skipped.undated;
    return false;
}

// The archive slots up to the first erased one that carry a real date.
QByteArray ArchivePart(const QByteArray& dump, SkippedBlocks& skipped) {
    QByteArray part;
    for (std::size_t i = 0; i < kFlashBlocks; ++i) {
        const std::uint8_t* block = Bytes(dump) + i * kBlock;
        if (IsErased(block)) break;
        if (IsRecord(block, skipped)) part.append(reinterpret_cast<const char*>(block), kBlock);
    }
    return part;
}

// The timer image after its 256-byte prefix. A first block that starts like an erased slot
// means the dump holds no timer image, and the file keeps only the prefix. Later blocks are
// copied whatever they hold: counters, the serial number and empty record slots may contain
// 0xFF in any byte, and cutting the image there would refuse a good dump.
QByteArray TmrPart(const QByteArray& dump) {
    QByteArray tmr(kTmrPrefixSize, '\0');
    const QByteArray timer = dump.mid(kDumpFlashSize, kTimerImageSize);
    if (!IsErased(Bytes(timer))) tmr.append(timer);
    return tmr;
}

bool ReadAll(const QString& path, std::size_t expectedSize, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != static_cast<qint64>(expectedSize)) {
        return false;
    }
    bytes = file.readAll();
    return static_cast<std::size_t>(bytes.size()) == expectedSize;
}

std::optional<QByteArray> ReadExactly(QIODevice& device, qint64 offset, qint64 size) {
    if (device.isSequential() || device.size() < offset + size || !device.seek(offset)) {
        return std::nullopt;
    }
    QByteArray bytes = device.read(size);
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

StatRecord Convert(const std::uint8_t* block) {
    return ConvertArchiveRecord(std::span<const std::uint8_t, kArchiveRecordSize>(block, kBlock));
}

void ShowOpenError(Messages& messages, const QString& path, MsgIcon icon) {
    messages.Show(kFileOpenErrorText + path.toStdString(), icon);
}

QString FolderOf(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
}

// True for a finished conversion; otherwise says why it failed. `createError` names what
// could not be written.
bool Converted(DumpConversion result, const QString& dumpPath, const char* createError,
               Messages& messages) {
    switch (result) {
        case DumpConversion::OpenFailed:
            ShowOpenError(messages, dumpPath, MsgIcon::Error);
            return false;
        case DumpConversion::CreateFailed:
            messages.Show(createError, MsgIcon::Error);
            return false;
        case DumpConversion::NoDatedRecords:
            messages.Show(kNoDatedRecordsText + dumpPath.toStdString(), MsgIcon::Error);
            return false;
        case DumpConversion::Ok:
            break;
    }
    return true;
}

// Empty slots are no news; damaged blocks are.
void ShowUndated(Messages& messages, const SkippedBlocks& skipped) {
    if (skipped.undated > 0)
        messages.Show(kUndatedSkippedText + std::to_string(skipped.undated), MsgIcon::Information);
}

}  // namespace

bool HasRealDate(std::span<const std::uint8_t, kArchiveRecordSize> block) {
    return ArchiveDate(block[1], block[2], block[3]).has_value();
}

DumpConversion ConvertDump(const QString& dumpPath, const QString& outFolder,
                           SkippedBlocks* skipped) {
    QByteArray dump;
    if (!ReadAll(dumpPath, kDumpImageSize, dump)) return DumpConversion::OpenFailed;
    SkippedBlocks found;
    const QByteArray flsBytes = ArchivePart(dump, found);
    if (skipped) *skipped = found;
    if (flsBytes.isEmpty() && found.Total() > 0) return DumpConversion::NoDatedRecords;
    if (!QDir().mkpath(outFolder)) return DumpConversion::CreateFailed;
    const QDir dir(outFolder);
    // Both files are written whole before either replaces its predecessor: a failure leaves
    // an earlier pair as it was.
    SaveFile tmr(dir.filePath(kOutTmrName));
    SaveFile fls(dir.filePath(kOutFlsName));
    if (!tmr.Open() || !fls.Open()) return DumpConversion::CreateFailed;
    const QByteArray tmrBytes = TmrPart(dump);
    if (tmr.write(tmrBytes) != tmrBytes.size() || fls.write(flsBytes) != flsBytes.size() ||
        !tmr.Commit() || !fls.Commit()) {
        return DumpConversion::CreateFailed;
    }
    return DumpConversion::Ok;
}

CurrentBlocks SplitTimerImage(std::span<const std::uint8_t, kTimerImageSize> image) {
    CurrentBlocks blocks;
    std::copy_n(image.begin(), kBlockASize, blocks.blockA.begin());
    std::copy_n(image.begin() + kTimerBlockAOverlay, 6, blocks.blockA.begin() + 225);
    std::copy_n(image.begin() + kTimerBlockC, kBlockCSize, blocks.blockC.begin());
    return blocks;
}

std::optional<CurrentRecord> ReadCurrentFromTmr(QIODevice& tmr) {
    const auto image = ReadExactly(tmr, kTmrPrefixSize, kTimerImageSize);
    if (!image) return std::nullopt;
    const CurrentBlocks blocks = SplitTimerImage(
        std::span<const std::uint8_t, kTimerImageSize>(Bytes(*image), kTimerImageSize));
    return DecodeCurrent(blocks.blockA, blocks.blockC);
}

long ReadStatistics(QIODevice& fls, QIODevice& tmr, std::vector<StatRecord>& records,
                    SkippedBlocks* skipped) {
    records.clear();
    SkippedBlocks found;
    if (skipped) *skipped = found;
    auto add = [&](const std::uint8_t* block) {
        if (IsRecord(block, found)) records.push_back(Convert(block));
    };
    const qint64 size = fls.size();
    if (size < 0 || fls.isSequential()) return -1;
    if (size < static_cast<qint64>(kBlock)) return 0;
    const std::size_t flsRecords = static_cast<std::size_t>(size) / kBlock;
    if (!fls.seek(0)) return -1;
    try {
        // Room for a dump's worth at first: the records grow with the dated blocks found, so a
        // huge file of zero bytes takes no memory for the blocks it does not hold.
        records.reserve(std::min(flsRecords, kFlashBlocks) + 2);
        for (std::size_t i = 0; i < flsRecords; ++i) {
            const QByteArray block = fls.read(kBlock);
            if (block.size() != static_cast<qsizetype>(kBlock)) return -1;
            add(Bytes(block));
        }
    } catch (const std::bad_alloc&) {
        records.clear();
        return -1;
    }
    const auto image = ReadExactly(tmr, kTmrPrefixSize, kTimerImageSize);
    if (!image) return -1;
    const std::uint8_t* timer = Bytes(*image);
    const int timerCount = std::min<int>(timer[kTimerRecordCount], 2);
    for (int i = 0; i < timerCount; ++i) {
        add(timer + kTimerRecords + kBlock * static_cast<std::size_t>(i));
    }
    if (skipped) *skipped = found;
    return static_cast<long>(records.size());
}

bool ConvertDumpCommand(FileChooser& chooser, Messages& messages) {
    const auto path = chooser.ChooseFileToOpen({QStringLiteral(".bin"), QStringLiteral("memout"),
                                                QStringLiteral("Двоичные файлы (*.bin)|*.bin")});
    if (!path) return false;
    SkippedBlocks skipped;
    if (!Converted(ConvertDump(*path, FolderOf(*path), &skipped), *path, kFileCreateErrorText,
                   messages))
        return false;
    std::string done = kConversionDoneText;
    if (skipped.undated > 0)
        done += std::string("\n") + kUndatedSkippedText + std::to_string(skipped.undated);
    messages.Show(done, MsgIcon::None);
    return true;
}

bool ImportStatisticsFiles(const QString& flsPath, const QString& tmrPath, Messages& messages,
                           ImportSteps& steps) {
    QFile tmr(tmrPath);
    if (!tmr.open(QIODevice::ReadOnly)) {
        ShowOpenError(messages, tmrPath, MsgIcon::None);
        return false;
    }
    QFile fls(flsPath);
    if (!fls.open(QIODevice::ReadOnly)) {
        ShowOpenError(messages, flsPath, MsgIcon::None);
        return false;
    }
    const auto record = ReadCurrentFromTmr(tmr);
    if (!record) {
        messages.Show(kCurrentImportErrorText, MsgIcon::Error);
        return false;
    }
    const StatSettings settings = StatSettingsFromCurrent(record->bytes);
    std::vector<StatRecord> records;
    SkippedBlocks skipped;
    if (ReadStatistics(fls, tmr, records, &skipped) <= 0) {
        if (skipped.Total() > 0)
            messages.Show(kNoDatedRecordsText + flsPath.toStdString(), MsgIcon::Error);
        else
            messages.Show(kStatisticsImportErrorText, MsgIcon::Error);
        return false;
    }
    steps.StatisticsStep(*record, settings, std::move(records));
    ShowUndated(messages, skipped);
    return true;
}

bool ImportStatisticsCommand(FileChooser& chooser, Messages& messages, ImportSteps& steps) {
    const auto fls = chooser.ChooseFileToOpen(
        {QStringLiteral(".fls"), {}, QStringLiteral("Файлы статистики (*.fls)|*.fls")});
    if (!fls) return false;
    const auto tmr = chooser.ChooseFileToOpen(
        {QStringLiteral(".tmr"), {}, QStringLiteral("Файлы статистики (*.tmr)|*.tmr")});
    if (!tmr) return false;
    return ImportStatisticsFiles(*fls, *tmr, messages, steps);
}

bool ImportCurrentFile(const QString& tmrPath, Messages& messages, ImportSteps& steps) {
    QFile tmr(tmrPath);
    if (!tmr.open(QIODevice::ReadOnly)) {
        ShowOpenError(messages, tmrPath, MsgIcon::None);
        return false;
    }
    const auto record = ReadCurrentFromTmr(tmr);
    if (!record) {
        messages.Show(kCurrentImportErrorText, MsgIcon::Error);
        return false;
    }
    steps.CurrentValuesStep(*record);
    return true;
}

bool ImportCurrentCommand(FileChooser& chooser, Messages& messages, ImportSteps& steps) {
    const auto tmr = chooser.ChooseFileToOpen(
        {QStringLiteral(".tmr"), {}, QStringLiteral("Файлы статистики (*.tmr)|*.tmr")});
    if (!tmr) return false;
    return ImportCurrentFile(*tmr, messages, steps);
}

bool ImportDumpFromCommandLine(const QString& dumpPath, const QString& tempFolder,
                               Messages& messages, ImportSteps& steps) {
    SkippedBlocks skipped;
    if (!Converted(ConvertDump(dumpPath, tempFolder, &skipped), dumpPath, kTempCreateErrorText,
                   messages))
        return false;
    const QDir dir(tempFolder);
    QFile tmr(dir.filePath(kOutTmrName));
    if (!tmr.open(QIODevice::ReadOnly)) {
        messages.Show(kTempTmrOpenErrorText, MsgIcon::None);
        return false;
    }
    QFile fls(dir.filePath(kOutFlsName));
    if (!fls.open(QIODevice::ReadOnly)) {
        messages.Show(kTempFlsOpenErrorText, MsgIcon::None);
        return false;
    }
    const auto record = ReadCurrentFromTmr(tmr);
    if (!record) {
        messages.Show(kTempCurrentImportErrorText, MsgIcon::None);
        return false;
    }
    const StatSettings settings = StatSettingsFromCurrent(record->bytes);
    std::vector<StatRecord> records;
    SkippedBlocks skippedTimer;
    if (ReadStatistics(fls, tmr, records, &skippedTimer) <= 0) {
        messages.Show(kTempStatisticsImportErrorText, MsgIcon::None);
        return false;
    }
    steps.StatisticsStep(*record, settings, std::move(records));
    ShowUndated(messages,
                {skipped.empty + skippedTimer.empty, skipped.undated + skippedTimer.undated});
    return true;
}

}  // namespace teplix
