#include "teplix/stats/stat_doc.h"

#include <QFile>
#include <QString>
#include <cstring>
#include <new>

#include "teplix/stats/byte_codec.h"

namespace teplix {

// Where a load reads from: exactly n bytes or nothing, and how many bytes are left, so that
// a count can be checked against the file before anything is allocated.
class CStatDoc::Source {
  public:
    virtual ~Source() = default;
    virtual bool Read(std::uint8_t* to, std::size_t n) = 0;
    virtual std::uint64_t Remaining() const = 0;
    virtual bool Failed() const { return false; }  // an I/O error, not an early end
};

class CStatDoc::SpanSource final : public Source {
  public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Read(std::uint8_t* to, std::size_t n) override {
        if (n > bytes_.size() - at_) return false;
        if (n > 0) std::memcpy(to, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    std::uint64_t Remaining() const override { return bytes_.size() - at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

class CStatDoc::FileSource final : public Source {
  public:
    explicit FileSource(QFile& file) : file_(file) {}
    bool Read(std::uint8_t* to, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            const qint64 got =
                file_.read(reinterpret_cast<char*>(to) + done, static_cast<qint64>(n - done));
            if (got < 0) failed_ = true;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    std::uint64_t Remaining() const override {
        const qint64 left = file_.size() - file_.pos();
        return left > 0 ? static_cast<std::uint64_t>(left) : 0;
    }
    bool Failed() const override { return failed_; }

  private:
    QFile& file_;
    bool failed_ = false;
};

bool CStatDoc::SetStatistics(const StatSettings& settings, std::span<const StatRecord> records) {
    std::vector<StatRecord> copy;
    try {
        ReserveRecords(copy, records.size());
    } catch (const std::bad_alloc&) {
        Error(kMsgNoMemory);
        return false;
    }
    copy.assign(records.begin(), records.end());
    records_ = std::move(copy);
    settings_ = settings;
    modified_ = true;
    UpdateAllViews();
    return true;
}

std::vector<std::uint8_t> CStatDoc::Store() const {
    const std::size_t headerSize = kStaHeaderV0030.size();
    std::vector<std::uint8_t> out(headerSize + 4 + records_.size() * kStatRecordSize +
                                  kStatSettingsSize);
    std::uint8_t* at = out.data();
    std::memcpy(at, kStaHeaderV0030.data(), headerSize);
    le::PutU32(at, headerSize, Count());
    at += headerSize + 4;
    for (const StatRecord& r : records_) {
        std::memcpy(at, r.bytes.data(), kStatRecordSize);
        at += kStatRecordSize;
    }
    std::memcpy(at, settings_.bytes.data(), kStatSettingsSize);
    return out;
}

bool CStatDoc::LoadFrom(Source& source) {
    formatError_ = false;
    char header[kStaHeaderV0030.size()];
    const bool gotHeader = source.Read(reinterpret_cast<std::uint8_t*>(header), sizeof header);
    const std::string_view text(header, gotHeader ? sizeof header : 0);
    const bool current = text == kStaHeaderV0030;
    if (!current && text != kStaHeaderV0021) {
        if (source.Failed()) {
            Error(kMsgReadError);
            return false;
        }
        formatError_ = true;
        Error(kMsgFormatError);
        return false;
    }
    auto refuse = [&] {
        Error(source.Failed() ? kMsgReadError : kMsgTruncated);
        return false;
    };

    std::uint8_t countBytes[4];
    if (!source.Read(countBytes, sizeof countBytes)) return refuse();
    const std::uint32_t count = le::U32(countBytes, 0);
    if (count == 0) {
        // An empty batch: the file carries no settings worth reading.
        records_.clear();
        modified_ = false;
        UpdateAllViews();
        return true;
    }
    const std::size_t recordSize = current ? kStatRecordSize : kOldStatRecordSize;
    if (source.Remaining() < std::uint64_t{count} * recordSize + kStatSettingsSize) return refuse();

    std::vector<StatRecord> records;
    try {
        ReserveRecords(records, count);
    } catch (const std::bad_alloc&) {
        Error(kMsgNoMemory);
        return false;
    }
    records.resize(count);
    // Old records lack bytes 152..155, which stay 0.
    for (StatRecord& r : records)
        if (!source.Read(r.bytes.data(), recordSize)) return refuse();
    StatSettings settings;
    if (!source.Read(settings.bytes.data(), kStatSettingsSize)) return refuse();
    if (!current) settings.bytes[10] = 0;  // the variant byte did not exist in 0.0.2.1

    records_ = std::move(records);
    settings_ = settings;
    modified_ = false;
    UpdateAllViews();
    return true;
}

bool CStatDoc::Load(std::span<const std::uint8_t> bytes) {
    SpanSource source(bytes);
    return LoadFrom(source);
}

bool CStatDoc::OpenDocument(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        Error(kMsgOpenError + path);
        return false;
    }
    FileSource source(file);
    return LoadFrom(source);
}

bool CStatDoc::SaveDocument(const std::string& path, SpecialTarget special) {
    const std::vector<std::uint8_t> bytes = Store();
    QString error;
    if (!SaveWholeFile(QString::fromStdString(path),
                       QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), &error,
                       special)) {
        Error(kMsgSaveError + path + ": " + error.toStdString());
        return false;
    }
    modified_ = false;
    return true;
}

}  // namespace teplix
