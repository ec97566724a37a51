// A .sta file as the program opens it, listed as `sta show` lists it, and both statements
// computed from its records: hourly for the first record's day, daily from there on.
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "teplix/base/platform_names.h"
#include "teplix/report/rep_except.h"
#include "teplix/stats/sta_listing.h"
#include "teplix/stats/stat_doc.h"
#include "teplix/stats/statement_start.h"

namespace {

class NullSink final : public teplix::StatementSink {
  public:
    void SetVariable(const std::string&, const std::string&) override {}
};

void Compute(teplix::StatementKind kind, const teplix::CStatDoc& doc,
             const teplix::StatementDates& dates, const teplix::StatementOptions& options) {
    NullSink sink;
    try {
        teplix::ComputeStatement(kind, doc.RecordSet(), dates, options, sink);
    } catch (const teplix::CRepExcept&) {
        // the statement's own refusal, shown to the user
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::NoMessages messages;
    teplix::CStatDoc doc(messages);
    if (!doc.Load({data, size})) return 0;
    std::ostringstream listing;
    teplix::WriteSettingsListing(doc.Settings(), doc.Count(), listing);
    teplix::WriteRecordListing(doc.Settings(), doc.Records(), listing);
    if (doc.Count() == 0) return 0;

    const teplix::DateTime first = doc.Records()[0].Time();
    if (!first.IsValid()) return 0;
    const teplix::DateTime day{first.year, first.month, first.day, 0, 0, 0};
    teplix::StatementOptions options;
    options.hundredths = (size & 1) != 0;
    Compute(teplix::StatementKind::Hourly, doc, {day, day}, options);
    Compute(teplix::StatementKind::Daily, doc, {day, day.AddDays(30)}, options);
    return 0;
}
