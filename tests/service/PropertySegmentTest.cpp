// The word pass's split of a property value: blanks outside double quotes
// end a segment; the quotes stay; the index runs out to 0.
#include <gtest/gtest.h>

#include "service/frmSpellChecker.h"

namespace lexmend::test {
namespace {

TEST(PropertySegments, SplitAtBlanksOutsideQuotes) {
    struct TCase {
        std::string value;
        std::vector<std::string> segments;
    };
    const TCase cases[] = {
        {"Hello world", {"Hello", "world"}},
        {"Hello  world", {"Hello", "", "world"}},
        {"Say \"hello there\" now", {"Say", "\"hello there\"", "now"}},
        {"ends in a blank ", {"ends", "in", "a", "blank", ""}},
        {"\"open quote runs on", {"\"open quote runs on"}},
        {"", {""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> got;
        int index = 1;
        do {
            got.push_back(NextPropertySegment(c.value, index));
        } while (index != 0);
        EXPECT_EQ(got, c.segments);
    }
    int beyond = 40;
    EXPECT_EQ(NextPropertySegment("short", beyond), "");
    EXPECT_EQ(beyond, 0);
}

} // namespace
} // namespace lexmend::test
