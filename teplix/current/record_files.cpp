#include "teplix/current/record_files.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace teplix {

const char* RecordFileHeader(RecordFileKind kind) {
    return kind == RecordFileKind::Current ? "Current File Ver. 1.0" : "Tech Info File Ver. 1.0";
}

namespace {

std::size_t HeaderSize(RecordFileKind kind) {
    return std::strlen(RecordFileHeader(kind)) + 1;
}

}  // namespace

std::size_t RecordFileSize(RecordFileKind kind) {
    return HeaderSize(kind) + CurrentRecord::kSize;
}

QByteArray SerializeRecordFile(RecordFileKind kind, const CurrentRecord& record) {
    QByteArray out(RecordFileHeader(kind), static_cast<qsizetype>(HeaderSize(kind)));
    out.append(reinterpret_cast<const char*>(record.bytes.data()),
               static_cast<qsizetype>(record.bytes.size()));
    return out;
}

std::optional<CurrentRecord> ParseRecordFile(RecordFileKind kind, const QByteArray& bytes) {
    const std::size_t header = HeaderSize(kind);
    // Compared as a zero-terminated text: the text and its zero byte must both be there.
    if (static_cast<std::size_t>(bytes.size()) < header ||
        std::memcmp(bytes.constData(), RecordFileHeader(kind), header) != 0) {
        return std::nullopt;
    }
    if (static_cast<std::size_t>(bytes.size()) < header + CurrentRecord::kSize) return std::nullopt;
    CurrentRecord record;
    std::copy_n(bytes.constData() + header, CurrentRecord::kSize, record.bytes.begin());
    return record;
}

bool SaveRecordFile(RecordFileKind kind, const QString& path, const CurrentRecord& record,
                    QString* error, SpecialTarget special) {
    return SaveWholeFile(path, SerializeRecordFile(kind, record), error, special);
}

std::optional<CurrentRecord> LoadRecordFile(RecordFileKind kind, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the header and the record are ever read, whatever the file's size.
    return ParseRecordFile(kind, file.read(static_cast<qint64>(RecordFileSize(kind))));
}

}  // namespace teplix
