// The Windows-1251 codec: any bytes survive a round trip through UTF-8, and any text (valid
// UTF-8 or not) converts without reading or writing out of bounds.
#include "platform/cp1251.h"

#include <cstdlib>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    if (platform::Utf8ToCp1251(platform::Cp1251ToUtf8(bytes)) != bytes) std::abort();
    // Each character of the text becomes at most one byte.
    if (platform::Utf8ToCp1251(bytes).size() > size) std::abort();
    return 0;
}
