// Words of a form's texts with a menu accelerator: read without it, and a
// replacement keeps it at its letter.
#include <gtest/gtest.h>

#include "engine/Accelerator.h"

namespace lexmend::test {
namespace {

TEST(Accelerator, WordsReadWithoutItAndReplacementsKeepIt) {
    struct TCase {
        const char* word;
        const char* reads;
        const char* replacement;
        const char* written;
    };
    const TCase cases[] = {
        {"E&xiit", "Exiit", "Exit", "E&xit"},
        {"&Fille", "Fille", "File", "&File"},
        {"Clos&ee", "Closee", "Shut", "&Shut"}, // shorter: before the first letter
        {"Sa&ve", "Save", "Sa've", "&Sa've"},   // no letter there: before the first one
        {"R&&D", "R&D", "RAD", "RAD"},          // a literal ampersand is no accelerator
        {"Save", "Save", "Safe", "Safe"},
        {"&Fille", "Fille", "F&ile", "F&ile"}, // a replacement with its own stays as it is
        {"&1st", "&1st", "first", "first"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(WithoutAccelerator(c.word), c.reads);
        EXPECT_EQ(KeepAccelerator(c.word, c.replacement), c.written);
    }
}

} // namespace
} // namespace lexmend::test
