// The statistics document: one batch of records with its settings, kept as a .sta file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "teplix/base/platform_names.h"
#include "teplix/stats/stat_record.h"
#include "teplix/stats/stat_record_set.h"
#include "teplix/stats/stat_settings.h"

namespace teplix {

// The headers of the two .sta versions, each 22 characters and a NUL.
inline constexpr std::string_view kStaHeaderV0030{"Stat File Ver. 0.0.3.0", 23};
inline constexpr std::string_view kStaHeaderV0021{"Stat File Ver. 0.0.2.1", 23};

inline constexpr const char* kMsgFormatError = "Ошибка формата файла!";
inline constexpr const char* kMsgNoMemory = "Недостаточно памяти для размещения статистики!";
inline constexpr const char* kMsgTruncated =
    "Файл статистики обрезан: в нём меньше данных, чем указано в заголовке.";
inline constexpr const char* kMsgReadError = "Ошибка чтения файла статистики.";
inline constexpr const char* kMsgOpenError = "Не удалось открыть файл: ";
inline constexpr const char* kMsgSaveError = "Не удалось сохранить файл: ";

class CStatDoc {
  public:
    explicit CStatDoc(Messages& messages) : messages_(messages) {}
    virtual ~CStatDoc() = default;
    CStatDoc(const CStatDoc&) = delete;
    CStatDoc& operator=(const CStatDoc&) = delete;

    // Fills the document from a meter read or an import: copies both, marks the document
    // modified and updates the views. Out of memory shows a message and changes nothing.
    bool SetStatistics(const StatSettings& settings, std::span<const StatRecord> records);

    // The .sta file: storing always writes version 0.0.3.0; loading reads both versions.
    // A refused file shows its message and leaves the document as it was.
    std::vector<std::uint8_t> Store() const;
    bool Load(std::span<const std::uint8_t> bytes);

    // Whole files by path (UTF-8). A failed save shows why and leaves the old file as it was.
    bool OpenDocument(const std::string& path);
    bool SaveDocument(const std::string& path, SpecialTarget special = SpecialTarget::Refuse);

    const StatSettings& Settings() const { return settings_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(records_.size()); }
    std::span<const StatRecord> Records() const { return records_; }
    // The private copy a statement computes on.
    StatRecordSet RecordSet() const { return StatRecordSet(settings_, records_); }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    // Set when the last load met an unknown file header.
    bool FormatError() const { return formatError_; }

    // Called whenever the document's content changes, so its views can refill.
    void SetViewsUpdatedHook(std::function<void()> hook) { viewsUpdated_ = std::move(hook); }

  protected:
    // Makes room for count records; throws std::bad_alloc when there is no memory for them.
    virtual void ReserveRecords(std::vector<StatRecord>& records, std::size_t count) {
        records.reserve(count);
    }

  private:
    class Source;
    class SpanSource;
    class FileSource;
    bool LoadFrom(Source& source);
    void Error(const std::string& text) const { messages_.Show(text, MsgIcon::Error); }
    void UpdateAllViews() const {
        if (viewsUpdated_) viewsUpdated_();
    }

    Messages& messages_;
    std::vector<StatRecord> records_;
    StatSettings settings_;
    bool modified_ = false;
    bool formatError_ = false;
    std::function<void()> viewsUpdated_;
};

}  // namespace teplix
