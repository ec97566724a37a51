// Meter data that arrives as files instead of a live exchange: a whole-memory dump (.bin), an
// archive file (.fls) and a timer-memory file (.tmr). Converts a dump into "out.tmr" and
// "out.fls", reads the pair back, and runs the three import commands and the import of a dump
// named on the command line. Dialogs, messages and documents are reached through interfaces.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/current/current_record.h"
#include "teplix/stats/archive_record.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_settings.h"

class QIODevice;

namespace teplix {

inline constexpr std::size_t kDumpFlashSize = 0x80000;  // 4096 archive slots of 128 bytes
inline constexpr std::size_t kTimerImageSize = 0x800;
inline constexpr std::size_t kDumpImageSize = kDumpFlashSize + kTimerImageSize;  // 526336
inline constexpr std::size_t kTmrPrefixSize = 256;  // zero bytes before the timer image
inline constexpr std::size_t kTmrFileSize = kTmrPrefixSize + kTimerImageSize;

// Timer-image addresses the readers use.
inline constexpr std::size_t kTimerBlockAOverlay = 354;  // 6 bytes over block A 225..230
inline constexpr std::size_t kTimerBlockC = 1792;
inline constexpr std::size_t kTimerRecords = 1536;      // two 128-byte records
inline constexpr std::size_t kTimerRecordCount = 1839;  // above 2 counts as 2

inline constexpr const char* kOutTmrName = "out.tmr";
inline constexpr const char* kOutFlsName = "out.fls";

// Texts of the import messages.
inline constexpr const char* kFileOpenErrorText = "Ошибка открытия файла ";  // + path
inline constexpr const char* kFileCreateErrorText = "Ошибка создания файла.";
inline constexpr const char* kTempCreateErrorText = "Ошибка создания временных файлов.";
inline constexpr const char* kConversionDoneText = "Преобразование файлов завершено.";
inline constexpr const char* kCurrentImportErrorText = "Ошибка импорта текущих.";        // 139
inline constexpr const char* kStatisticsImportErrorText = "Ошибка импорта статистики.";  // 138
inline constexpr const char* kTempTmrOpenErrorText = "Ошибка открытия временного файла текущих";
inline constexpr const char* kTempFlsOpenErrorText = "Ошибка открытия временного файла статистики";
inline constexpr const char* kTempCurrentImportErrorText = "Ошибка импорта текущих";
inline constexpr const char* kTempStatisticsImportErrorText = "Ошибка импорта статистики";
inline constexpr const char* kNoDatedRecordsText =
    "В файле нет записей статистики с действительной датой: ";  // + path
inline constexpr const char* kUndatedSkippedText =
    "Пропущено блоков без действительной даты: ";  // + count

enum class DumpConversion {
    Ok,
    OpenFailed,      // the dump cannot be read or its size is not 526336: nothing is written
    CreateFailed,    // an output file cannot be created or written: neither is replaced
    NoDatedRecords,  // the archive holds slots but none with a real date: nothing is written
};

// Blocks that are no archive record. A block of zero bytes is an unused slot (Gathor exports
// fill the slots it has no rows for so); any other block without a real date is damaged, and
// only those are worth telling the user about.
struct SkippedBlocks {
    std::size_t empty = 0;
    std::size_t undated = 0;
    std::size_t Total() const { return empty + undated; }
};

// Writes "out.tmr" (256 zero bytes, then the timer image) and "out.fls" (the archive slots up
// to the first erased one) into outFolder, which is created when missing. A slot whose time is
// not a real date is no record: it is left out, and counted in `skipped`.
DumpConversion ConvertDump(const QString& dumpPath, const QString& outFolder,
                           SkippedBlocks* skipped = nullptr);

// Whether a 128-byte archive block carries a real date (and so is an archive record).
bool HasRealDate(std::span<const std::uint8_t, kArchiveRecordSize> block);

struct CurrentBlocks {
    std::array<std::uint8_t, kBlockASize> blockA{};
    std::array<std::uint8_t, kBlockCSize> blockC{};
};
// Block A (with the six bytes at 354 over its bytes 225..230) and block C of a timer image.
CurrentBlocks SplitTimerImage(std::span<const std::uint8_t, kTimerImageSize> image);

// The decoded record of a .tmr's timer image; nothing when the image is short.
std::optional<CurrentRecord> ReadCurrentFromTmr(QIODevice& tmr);

// The records of the .fls, then the valid timer records of the .tmr, converted, in file order;
// blocks without a real date are skipped and counted in `skipped`. Gives the count, or -1 when
// the .fls cannot be sized, read or held in memory or the .tmr is short. An .fls shorter than
// one record gives 0 without reading the .tmr.
long ReadStatistics(QIODevice& fls, QIODevice& tmr, std::vector<StatRecord>& records,
                    SkippedBlocks* skipped = nullptr);

// Where imported data goes: the same steps a live read ends in.
class ImportSteps {
  public:
    virtual ~ImportSteps() = default;
    // A new current-values document (in cyclic mode the refreshed one) with the record.
    virtual void CurrentValuesStep(const CurrentRecord& record) = 0;
    // The frame keeps record and settings as after a live read; the records, in file order,
    // are sorted by time (SortByTime of the exchange chains) and handed to a new statistics
    // document.
    virtual void StatisticsStep(const CurrentRecord& record, const StatSettings& settings,
                                std::vector<StatRecord> records) = 0;
};

struct OpenFileRequest {
    QString defaultExtension;  // ".bin", ".fls", ".tmr"
    QString proposedName;      // may be empty
    QString filter;            // "Двоичные файлы (*.bin)|*.bin"
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFileToOpen(const OpenFileRequest& request) = 0;
    // A name to save under; a chooser that only opens files answers as a cancel.
    virtual std::optional<QString> ChooseFileToSave(const OpenFileRequest&) { return std::nullopt; }
};

// The three commands and the command-line import. Each ends in at most one message and
// creates no document on a failure; true when it reached its step or finished its work.
bool ConvertDumpCommand(FileChooser& chooser, Messages& messages);  // 32819
bool ImportStatisticsCommand(FileChooser& chooser, Messages& messages,
                             ImportSteps& steps);                                         // 32817
bool ImportCurrentCommand(FileChooser& chooser, Messages& messages, ImportSteps& steps);  // 32818

// The parts after the dialogs, also used by the command-line tool.
bool ImportStatisticsFiles(const QString& flsPath, const QString& tmrPath, Messages& messages,
                           ImportSteps& steps);
bool ImportCurrentFile(const QString& tmrPath, Messages& messages, ImportSteps& steps);

// A dump named on the command line: converted into tempFolder, then imported as statistics.
bool ImportDumpFromCommandLine(const QString& dumpPath, const QString& tempFolder,
                               Messages& messages, ImportSteps& steps);

}  // namespace teplix
