// The .cur and .tin files: the record behind either header, decoded into the current-values
// page's variables and the technical-information table, then written back unchanged. The
// input's first 336 bytes are also decoded as the meter's blocks A and C.
#include <QByteArray>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "teplix/current/current_page.h"
#include "teplix/current/record_files.h"
#include "teplix/current/tech_layout.h"

namespace {

void Show(const teplix::CurrentRecord& record) {
    teplix::ChooseCurrentTemplate(record);
    teplix::FillVariables(record);
    if (const auto layout = teplix::CTechLayout::ForRecord(record)) layout->Rows();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= teplix::kBlockASize + teplix::kBlockCSize) {
        Show(teplix::DecodeCurrent(
            std::span<const std::uint8_t, teplix::kBlockASize>(data, teplix::kBlockASize),
            std::span<const std::uint8_t, teplix::kBlockCSize>(data + teplix::kBlockASize,
                                                               teplix::kBlockCSize)));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto kind : {teplix::RecordFileKind::Current, teplix::RecordFileKind::TechInfo}) {
        const auto record = teplix::ParseRecordFile(kind, bytes);
        if (!record) continue;
        Show(*record);
        const QByteArray stored = teplix::SerializeRecordFile(kind, *record);
        if (stored != bytes.left(stored.size())) std::abort();
    }
    return 0;
}
