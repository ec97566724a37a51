// A .vst file: its records read in pieces of any size give what one piece gives, and the
// statement document opens it with the delivered template of its code and stores it again.
#include "teplix/report/vst_file.h"

#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "teplix/base/platform_names.h"
#include "teplix/report/rep_doc.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

Values ReadInPieces(std::string_view body, std::size_t piece) {
    Values values;
    teplix::VstValueReader reader(
        [&](std::string_view name, std::string_view text) { values.emplace_back(name, text); });
    for (std::size_t at = 0; at < body.size(); at += piece) reader.Feed(body.substr(at, piece));
    return values;
}

struct View final : teplix::CRepDocView {
    teplix::CReport report;
    teplix::CReport& Report() override { return report; }
    void OnUpdate() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    if (!teplix::ReadVstHeader(bytes)) return 0;
    const std::string_view body = bytes.substr(teplix::kVstRecordsOffset);
    const std::size_t piece = 1 + (size % 97);
    if (ReadInPieces(body, piece) != ReadInPieces(body, body.size() + 1)) std::abort();

    teplix::FixedStatementSettings settings(TG_SOURCE_DIR "/teplix/", size & 1, (size >> 1) & 1);
    fuzz::NoMessages messages;
    View view;
    teplix::CRepDoc doc(settings, messages);
    doc.AddView(&view);
    doc.Serialize(bytes);
    if (!doc.LoadFailed()) doc.Serialize();
    return 0;
}
