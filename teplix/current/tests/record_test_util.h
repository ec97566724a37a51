// Small builders for records in tests.
#pragma once

#include "teplix/current/current_record.h"

namespace teplix::test {

// A plausible record of the given scheme; every other byte is 0.
inline CurrentRecord RecordWithScheme(std::uint8_t scheme, std::uint8_t variant = 0) {
    CurrentRecord r;
    r.SetU8(CurrentRecord::kScheme, scheme);
    r.SetU8(CurrentRecord::kVariant, variant);
    return r;
}

}  // namespace teplix::test
