// The literal list of a bucket: look-ups by exact text or with ASCII letter
// case folded, among texts of many lengths, after texts are replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer/FastStringList.h"

namespace lexmend {
namespace {

const std::vector<std::string> kWords = {"do",  "DOWNTO", "div",       "dispid",  "destructor",
                                         "d",   "d_1",    "default",   "dynamic", "dispinterface",
                                         "do_", "DO9",    "deprecated"};

TEST(FastStringListTest, FindsEachTextAndNothingElse) {
    struct TCase {
        bool caseSensitive;
        std::string text;
        const char* found; // the text the hit holds, or nullptr
    };
    const TCase cases[] = {
        {false, "do", "do"},
        {false, "DO", "do"},
        {false, "downto", "DOWNTO"},
        {false, "Dispid", "dispid"},
        {false, "D", "d"},
        {false, "d_1", "d_1"},
        {false, "do9", "DO9"},
        {false, "dispinterface", "dispinterface"},
        {false, "dispinterfaces", nullptr},
        {false, "dispinterfac", nullptr},
        {false, "dox", nullptr},
        {false, "", nullptr},
        {false, "dp", nullptr},
        {false, "e", nullptr},
        {false, "d_2", nullptr},
        {false, "do`", nullptr},
        {false, std::string(40, 'd'), nullptr},
        {true, "do", "do"},
        {true, "DO", nullptr},
        {true, "DOWNTO", "DOWNTO"},
        {true, "downto", nullptr},
        {true, "DO9", "DO9"},
        {true, "do9", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text + (c.caseSensitive ? " (exact)" : " (folded)"));
        TFastStringList list(c.caseSensitive);
        for (std::size_t i = 0; i < kWords.size(); ++i) {
            list.Add(kWords[i], TEasyRule{static_cast<int>(i), 0});
        }
        const int index = list.IndexOf(c.text);
        const TEasyRule* rule = list.Find(c.text);
        if (c.found == nullptr) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(rule, nullptr);
            continue;
        }
        ASSERT_GE(index, 0);
        EXPECT_EQ(list.Strings(index), c.found);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule, &list.Rules(index));
        EXPECT_EQ(kWords[static_cast<std::size_t>(rule->NewState)], c.found);
    }
}

TEST(FastStringListTest, AnEqualTextReplacesTheRuleAndTheOrderStaysSorted) {
    TFastStringList list(false);
    for (const std::string& w : kWords) {
        list.Add(w, TEasyRule{1, 1});
    }
    list.Add("Do", TEasyRule{7, 8}); // equal to "do" when folded
    list.Add("dIv", TEasyRule{9, 9});
    EXPECT_EQ(list.Count(), static_cast<int>(kWords.size()));
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LT(list.Compare(list.Strings(i - 1), list.Strings(i)), 0) << i;
    }
    const TEasyRule* rule = list.Find("DO");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->NewState, 7);
    EXPECT_EQ(rule->Token, 8);
    EXPECT_EQ(list.Find("div")->NewState, 9);
    // Texts added after the replacement are found as well, and the earlier
    // ones still are.
    list.Add("dd", TEasyRule{3, 3});
    EXPECT_EQ(list.Find("DD")->NewState, 3);
    EXPECT_EQ(list.Find("deprecated")->NewState, 1);
    // The empty text is a text like any other.
    EXPECT_EQ(list.Find(""), nullptr);
    list.Add("", TEasyRule{4, 4});
    ASSERT_NE(list.Find(""), nullptr);
    EXPECT_EQ(list.Find("")->NewState, 4);
    EXPECT_EQ(list.Find("dd")->NewState, 3);
}

} // namespace
} // namespace lexmend
