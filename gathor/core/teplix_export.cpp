#include "gathor/core/teplix_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

#include "gathor/link/hex_text.h"

namespace gathor {
namespace {

constexpr int kDumpSlots = static_cast<int>(kDumpLayout.recordCount);

}  // namespace

namespace {

// The configured path with Windows separators read as this system's.
QString LocalPath(const QString& teplixPath) {
#ifdef Q_OS_WIN
    return teplixPath;
#else
    QString path = teplixPath;
    return path.replace(u'\\', u'/');
#endif
}

}  // namespace

QString TeplixExport::ProgramPath(const QString& teplixPath) {
    const QString path = LocalPath(teplixPath);
#ifndef Q_OS_WIN
    // Settings written on Windows name Teplix.exe; here the program beside it is "teplix".
    const QFileInfo info(path);
    if (info.fileName().compare(QLatin1String("Teplix.exe"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - info.fileName().size()) + QStringLiteral("teplix");
#endif
    return path;
}

QString TeplixExport::DumpFileFor(const QString& teplixPath) {
    const QString path = LocalPath(teplixPath);
    const QString suffix = QFileInfo(path).suffix();
    return (suffix.isEmpty() ? path : path.chopped(suffix.size() + 1)) + QStringLiteral(".bin");
}

QString TeplixExport::TeplixProgram(const Settings& settings) const {
    const QString configured = ProgramPath(settings.teplix);
#ifndef Q_OS_WIN
    if (!programFolder_.isEmpty() && settings.teplix == Settings{}.teplix &&
        !QFileInfo(configured).isExecutable()) {
        const QString beside = QDir(programFolder_).filePath(QStringLiteral("teplix"));
        if (QFileInfo(beside).isExecutable()) return beside;
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("teplix"));
        if (!onPath.isEmpty()) return onPath;
    }
#endif
    return configured;
}

QString TeplixExport::DumpTarget(const Settings& settings) const {
    const QString program = TeplixProgram(settings);
    const QString besideTeplix = program == ProgramPath(settings.teplix)
                                     ? DumpFileFor(settings.teplix)
                                     : DumpFileFor(program);
    const QFileInfo folder(QFileInfo(besideTeplix).absolutePath());
    if (dataFolder_.isEmpty() || (folder.isDir() && folder.isWritable())) return besideTeplix;
    return QDir(dataFolder_).filePath(QFileInfo(besideTeplix).fileName());
}

std::optional<std::vector<std::uint8_t>> TeplixExport::BuildDump(const DeviceRow& device,
                                                                 const DateTime& fromDay,
                                                                 const DateTime& toDay,
                                                                 int* rowCount) {
    // Whole days, and the record that closes the last of them: a day's statement runs up to
    // the next day's 00:00, which Teplix would otherwise count as a missing hour.
    const DateTime from{fromDay.year, fromDay.month, fromDay.day, 0, 0, 0};
    const DateTime closing = DateTime{toDay.year, toDay.month, toDay.day, 0, 0, 0}.AddDays(1);
    // Two rows more than fit tell whether the interval itself holds too many.
    const auto rows = db_.ArchiveRows(device.tableName, from, closing, kDumpSlots + 2);
    if (!rows) return std::nullopt;
    const auto inInterval = std::count_if(rows->begin(), rows->end(),
                                          [&](const DataRow& row) { return row.date < closing; });
    if (inInterval == 0) {
        Show(QStringLiteral("Нет данных за выбранный период"), "Ошибка", MsgIcon::Warning);
        Log(QStringLiteral("!!!ОШИБКА:Нет данных за выбранный период"));
        return std::nullopt;
    }
    if (inInterval > kDumpSlots) {
        Log(QStringLiteral(
            "!!!Внимание: число записей статистики за выбранный интервал превышает 4096, будут "
            "обработаны только первые 4096 записей!"));
    }
    std::vector<std::uint8_t> image(kImageBufferSize, 0);
    int slot = 0;
    for (; slot < kDumpSlots && slot < static_cast<int>(rows->size()); ++slot) {
        const DataRow& row = (*rows)[static_cast<std::size_t>(slot)];
        if (row.data.isEmpty()) continue;
        if (!HexDecode(image.data() + kArchiveRecordSize * static_cast<std::size_t>(slot),
                       row.data.toStdString(), kArchiveRecordSize)) {
            Log(QStringLiteral("!!!ОШИБКА: запись статистики за ") + FormatPcDateTime(row.date) +
                QStringLiteral(" повреждена (неверный шестнадцатеричный текст), слот ") +
                QString::number(slot) + QStringLiteral(" заполнен не полностью"));
        }
    }
    if (rowCount) *rowCount = slot;

    const NewestRow current = db_.NewestCurrentRow(device.tableName);
    if (current.status == NewestRow::Status::Found && !current.row.data.isEmpty() &&
        !HexDecode(image.data() + kDumpLayout.timerOffset, current.row.data.toStdString(),
                   kTimerImageSize)) {
        Log(QStringLiteral("!!!ОШИБКА: текущие показания за ") +
            FormatPcDateTime(current.row.date) +
            QStringLiteral(" повреждены (неверный шестнадцатеричный текст)"));
    }
    return image;
}

ExportResult TeplixExport::Export(const DeviceRow& device, const DateTime& fromDay,
                                  const DateTime& toDay, const Settings& settings,
                                  const std::optional<QString>& output, bool startTeplix) {
    ExportResult result;
    const auto image = BuildDump(device, fromDay, toDay, &result.rows);
    if (!image) return result;

    const QString target = output.value_or(DumpTarget(settings));
    result.file = QFileInfo(target).absoluteFilePath();
    // A chosen output may be a device or a pipe and is then written into; the file beside
    // Teplix is only ever a regular file.
    const SpecialTarget special = output ? SpecialTarget::WriteThrough : SpecialTarget::Refuse;
    QString error;
    if (!SaveWholeFile(target, QByteArrayView(image->data(), static_cast<qsizetype>(image->size())),
                       &error, special)) {
        Show(QStringLiteral("Не удалось записать файл ") + result.file, "Ошибка", MsgIcon::Error);
        Log(QStringLiteral("!!!ОШИБКА: Не удалось записать файл ") + result.file +
            QStringLiteral(": ") + error);
        return result;
    }
    result.written = true;
    if (!startTeplix) return result;

    const QString program = TeplixProgram(settings);
    Log(QStringLiteral("Запуск ") + program + QStringLiteral("..."));
    // The path is one argument of the list: no shell, so no quotes of our own around it.
    result.started = starter_.StartDetached(program, {result.file}, &result.startError);
    if (!result.started)
        Log(QStringLiteral("!!!ОШИБКА: Не удалось запустить ") + program + QStringLiteral(": ") +
            result.startError);
    return result;
}

bool TeplixExport::Import(const QString& fileName, std::vector<std::uint8_t>& buffer,
                          const Settings& settings) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(fileName).isDir()) {
        Show(QStringLiteral("Невозможно открыть файл ") + fileName, "Ошибка", MsgIcon::Error);
        return false;
    }
    if (file.size() != static_cast<qint64>(kImageBufferSize)) {
        Show(QStringLiteral("Файл ") + fileName + QStringLiteral(" имеет неверный размер"),
             "Ошибка", MsgIcon::Error);
        return false;
    }
    buffer.assign(kImageBufferSize, 0);
    if (file.read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(kImageBufferSize)) !=
        static_cast<qint64>(kImageBufferSize)) {
        Show(QStringLiteral("Невозможно открыть файл ") + fileName, "Ошибка", MsgIcon::Error);
        return false;
    }
    file.close();
    if (const auto problem = DumpImageProblem(ImageOf(buffer))) {
        const QString text = QStringLiteral("Файл ") + fileName +
                             QStringLiteral(" не является дампом счетчика: ") +
                             QString::fromStdString(*problem);
        Log(QStringLiteral("!!!ОШИБКА: ") + text);
        Show(text, "Ошибка", MsgIcon::Error);
        return false;
    }
    return db_.StoreImage(ImageOf(buffer), ImageForm::Dump, settings);
}

}  // namespace gathor
