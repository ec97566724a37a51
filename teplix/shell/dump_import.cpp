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

// The archive slots up to the first erased one that carry a real date.
QByteArray ArchivePart(const QByteArray& dump, std::size_t& undated) {
    QByteArray part;
    undated = 0;
    for (std::size_t i = 0; i < kFlashBlocks; ++i) {
        const std::uint8_t* block = Bytes(dump) + i * kBlock;
        if (IsErased(block)) break;
        if (HasRealDate(BlockAt(block)))
            part.append(reinterpret_cast<const char*>(block), kBlock);
        else
            ++undated;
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

void ShowUndated(Messages& messages, std::size_t undated) {
    if (undated > 0)
        messages.Show(kUndatedSkippedText + std::to_string(undated), MsgIcon::Information);
}

}  // namespace

bool HasRealDate(std::span<const std::uint8_t, kArchiveRecordSize> block) {
    return ArchiveDate(block[1], block[2], block[3]).has_value();
}

DumpConversion ConvertDump(const QString& dumpPath, const QString& outFolder,
                           std::size_t* undated) {
    QByteArray dump;
    if (!ReadAll(dumpPath, kDumpImageSize, dump)) return DumpConversion::OpenFailed;
    std::size_t skipped = 0;
    const QByteArray flsBytes = ArchivePart(dump, skipped);
    if (undated) *undated = skipped;
    if (flsBytes.isEmpty() && skipped > 0) return DumpConversion::NoDatedRecords;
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
                    std::size_t* undated) {
    records.clear();
    std::size_t skipped = 0;
    if (undated) *undated = 0;
    // A block without a real date is no archive record.
    auto add = [&](const std::uint8_t* block) {
        if (HasRealDate(BlockAt(block)))
            records.push_back(Convert(block));
        else
            ++skipped;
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
    if (undated) *undated = skipped;
    return static_cast<long>(records.size());
}

bool ConvertDumpCommand(FileChooser& chooser, Messages& messages) {
    const auto path = chooser.ChooseFileToOpen({QStringLiteral(".bin"), QStringLiteral("memout"),
                                                QStringLiteral("Двоичные файлы (*.bin)|*.bin")});
    if (!path) return false;
    std::size_t undated = 0;
    if (!Converted(ConvertDump(*path, FolderOf(*path), &undated), *path, kFileCreateErrorText,
                   messages))
        return false;
    std::string done = kConversionDoneText;
    if (undated > 0) done += std::string("\n") + kUndatedSkippedText + std::to_string(undated);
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
    std::size_t undated = 0;
    if (ReadStatistics(fls, tmr, records, &undated) <= 0) {
        if (undated > 0)
            messages.Show(kNoDatedRecordsText + flsPath.toStdString(), MsgIcon::Error);
        else
            messages.Show(kStatisticsImportErrorText, MsgIcon::Error);
        return false;
    }
    steps.StatisticsStep(*record, settings, std::move(records));
    ShowUndated(messages, undated);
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
    std::size_t undated = 0;
    if (!Converted(ConvertDump(dumpPath, tempFolder, &undated), dumpPath, kTempCreateErrorText,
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
    std::size_t undatedTimer = 0;
    if (ReadStatistics(fls, tmr, records, &undatedTimer) <= 0) {
        messages.Show(kTempStatisticsImportErrorText, MsgIcon::None);
        return false;
    }
    steps.StatisticsStep(*record, settings, std::move(records));
    ShowUndated(messages, undated + undatedTimer);
    return true;
}

}  // namespace teplix
