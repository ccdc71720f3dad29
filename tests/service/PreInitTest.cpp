// The library before INITDLL: version works, every other export fails with
// the one message and leaves its arguments alone. A program of its own, so
// that no earlier INITDLL of the same process hides the state.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/common/TestUtil.h"
#include "tests/service/ServiceLibrary.h"

namespace lexmend::test {
namespace {

TEST(ServicePreInit, VersionWorksAndEveryOtherExportSaysInitNotCalled) {
    TTempRegistry registry;
    TServiceLibrary& lib = TServiceLibrary::Get();
    ASSERT_NE(lib.handle, nullptr);
    EXPECT_EQ(lib.version(), 0x01010000u);
    EXPECT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE);

    TPropertyCheckRequest property;
    std::memset(&property, 0xA5, sizeof property);
    property.Value = "Helo";
    property.ClassName = "TButton";
    property.PropName = "Caption";
    property.Caption = nullptr;
    property.ProjectFile = nullptr;
    TPropertyCheckRequest before;
    std::memcpy(&before, &property, sizeof property);

    TSourceCheckRequest source{};
    source.Size = sizeof source;
    source.Source = "const S = 'Helo';";

    struct TCase {
        const char* name;
        std::function<int()> call;
    };
    const TCase cases[] = {
        {"ProcessSource", [&] { return lib.ProcessSource(source); }},
        {"CheckProperty", [&] { return lib.CheckProperty(&property); }},
        {"ShowOptions", [&] { return lib.ShowOptions(1, nullptr); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
        const auto [kind, message] = lib.LastError();
        EXPECT_EQ(kind, LEXMEND_ERROR);
        EXPECT_EQ(message, "Lexmend DLL - INIT NOT CALLED");
    }
    EXPECT_EQ(std::memcmp(&before, &property, sizeof property), 0);

    // The next call clears the record of the last error.
    EXPECT_EQ(lib.version(), 0x01010000u);
    lib.INITDLL("Software\\Vantorel\\LexmendForDelphi");
    EXPECT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE);
}

TEST(ServicePreInit, LastErrorCutsTheMessageToTheBuffer) {
    TServiceLibrary& lib = TServiceLibrary::Get();
    ASSERT_NE(lib.handle, nullptr);
    TTempRegistry registry;
    // Whatever state the library is in, a nil request record is an error.
    lib.INITDLL("Software\\Vantorel\\LexmendForDelphi");
    EXPECT_EQ(lib.CheckProperty(nullptr), 0);
    char small[6] = "xxxxx";
    EXPECT_EQ(lib.LexmendLastError(small, 4), LEXMEND_ERROR);
    EXPECT_EQ(std::strlen(small), 3u);
    EXPECT_EQ(lib.LexmendLastError(nullptr, 0), LEXMEND_ERROR);
}

} // namespace
} // namespace lexmend::test
