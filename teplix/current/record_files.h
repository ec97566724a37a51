// The .cur (current values) and .tin (technical information) files: a fixed version text with
// its zero byte, then the 252-byte CurrentRecord. Both are written whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "teplix/base/platform_names.h"
#include "teplix/current/current_record.h"

namespace teplix {

enum class RecordFileKind { Current, TechInfo };

// "Current File Ver. 1.0" or "Tech Info File Ver. 1.0"; the file holds it with a zero byte.
const char* RecordFileHeader(RecordFileKind kind);
std::size_t RecordFileSize(RecordFileKind kind);

QByteArray SerializeRecordFile(RecordFileKind kind, const CurrentRecord& record);
// The record when the header matches and the record is complete; bytes after it are ignored,
// as the program never wrote any.
std::optional<CurrentRecord> ParseRecordFile(RecordFileKind kind, const QByteArray& bytes);

// A failure leaves a previous file untouched; *error (if given) receives the reason.
bool SaveRecordFile(RecordFileKind kind, const QString& path, const CurrentRecord& record,
                    QString* error = nullptr, SpecialTarget special = SpecialTarget::Refuse);
std::optional<CurrentRecord> LoadRecordFile(RecordFileKind kind, const QString& path);

}  // namespace teplix
