// The value records of a .vst file, read piece by piece in bounded memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "teplix/report/vst_file.h"

namespace teplix {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

struct Read {
    Values values;
    std::size_t skipped = 0;
};

// The body fed in pieces of `piece` bytes (0: in one piece).
Read ReadBody(const std::string& body, std::size_t piece = 0) {
    Read read;
    VstValueReader reader([&](std::string_view name, std::string_view text) {
        read.values.emplace_back(name, text);
    });
    if (piece == 0) piece = body.size() + 1;
    for (std::size_t at = 0; at < body.size(); at += piece)
        reader.Feed(std::string_view(body).substr(at, piece));
    read.skipped = reader.Skipped();
    return read;
}

const std::string z(1, '\0');

TEST(VstValueReader, RecordsAreTheSameWhateverThePieces) {
    const std::string body =
        "A=b\nc" + z + "=x" + z + "noequals" + z + z + "K[1,2]=a=b" + z + "tail without zero";
    const Values expected{{"A", "b\nc"}, {"K[1,2]", "a=b"}};
    for (std::size_t piece : {0, 1, 2, 3, 7, 64}) {
        const Read read = ReadBody(body, piece);
        EXPECT_EQ(read.values, expected) << piece;
        EXPECT_EQ(read.skipped, 3u) << piece;  // "=x", "noequals" and the empty record
    }
}

TEST(VstValueReader, DamagedTailsAreCountedNotKept) {
    // A tail of zero bytes: each is an empty record, skipped.
    Read read = ReadBody("A=1" + z + std::string(1 << 20, '\0'), 4096);
    EXPECT_EQ(read.values, (Values{{"A", "1"}}));
    EXPECT_EQ(read.skipped, std::size_t{1} << 20);

    // An overlong record is dropped whole, in one piece or many; the next one still reads.
    const std::string overlong = "X=" + std::string(kMaxVstRecord, 'y') + z;
    for (std::size_t piece : {0, 1000, 65536}) {
        read = ReadBody(overlong + "B=2" + z, piece);
        EXPECT_EQ(read.values, (Values{{"B", "2"}})) << piece;
        EXPECT_EQ(read.skipped, 1u) << piece;
    }
    // The longest record that is taken.
    const std::string longest = "X=" + std::string(kMaxVstRecord - 2, 'y');
    read = ReadBody(longest + z, 999);
    ASSERT_EQ(read.values.size(), 1u);
    EXPECT_EQ(read.values[0].second.size(), kMaxVstRecord - 2);
}

}  // namespace
}  // namespace teplix
