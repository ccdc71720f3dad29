/*
 * Drives TStringList through its public calls and compares the whole contents after each group of
 * steps. The cases cover sorted lookup, duplicate handling, conversion to and from line text and
 * comma text, name=value access, change notification, editing with attached objects, and files.
 * Tests build their own lists and share no state, so they can run in any order. Within a test the
 * order matters: later expectations build on the items, sort mode and log left by earlier steps.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

// Copies through the list's iterators, so that one comparison covers item count, order and exact
// spelling.
std::vector<std::string> Items(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(StringList, SortedListKeepsOrderAndFindsCaseInsensitively) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "\xC9t\xE9", "banana", "apple", "cherry", "_x"}) {
        list.Add(s);
    }
    // Upper-case order: "_" sorts after the letters; "\xC9" after ASCII;
    // "apple" is a duplicate of "Apple" and ignored.
    EXPECT_EQ(Items(list),
              (std::vector<std::string>{"Apple", "banana", "cherry", "pear", "_x", "\xC9t\xE9"}));
    int index = -1;
    EXPECT_TRUE(list.Find("CHERRY", index));
    EXPECT_EQ(index, 2);
    // The same letters with their case swapped: matching has to fold the non-ASCII bytes \xC9 and
    // \xE9 as well as "t".
    EXPECT_TRUE(list.Find("\xE9T\xC9", index));
    EXPECT_EQ(index, 5);
    // A failed Find still sets index, to the place where the text would go: "blueberry" belongs
    // between "banana" at 1 and "cherry" at 2, so 2.
    EXPECT_FALSE(list.Find("blueberry", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.IndexOf("plum"), -1);
    EXPECT_EQ(list.Add("BANANA"), 1); // dupIgnore returns the existing index
    // A sorted list chooses positions itself, so an insert at a given index is refused.
    EXPECT_THROW(list.Insert(0, "x"), Exception);

    // Changing the case rule must also sort the present items again. Otherwise the next Add would
    // search a list in the old order and could not land at 2, after "Apple" and "_x".
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("PEAR"), -1);
    // Now distinct, in byte order: upper case, "_", then lower case.
    EXPECT_EQ(list.Add("apple"), 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "_x", "apple", "banana", "cherry",
                                                     "pear", "\xC9t\xE9"}));
}

TEST(StringList, DuplicatesApplyToSortedListsOnly) {
    struct Case {
        TDuplicates dup;
        bool sorted;
        std::vector<std::string> expected;
        bool throws;
    } cases[] = {
        {TDuplicates::dupIgnore, true, {"a", "b"}, false},
        {TDuplicates::dupAccept, true, {"a", "b", "B"}, false},
        {TDuplicates::dupError, true, {"a", "b"}, true},
        {TDuplicates::dupIgnore, false, {"b", "a", "B"}, false},
        {TDuplicates::dupError, false, {"b", "a", "B"}, false},
    };
    for (const Case& c : cases) {
        // Folds both settings into one number, so a failure names its row: sorted adds 1 to twice
        // the duplicate mode.
        SCOPED_TRACE(static_cast<int>(c.dup) * 2 + c.sorted);
        TStringList list;
        list.SetDuplicates(c.dup);
        list.SetSorted(c.sorted);
        // "b" goes in before "a" to tell sorted order from insertion order. The later "B" equals
        // "b" except for case, so it counts as a duplicate where the mode is applied.
        list.Add("b");
        list.Add("a");
        if (c.throws) {
            try {
                list.Add("B");
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "List does not allow duplicates");
            }
        } else {
            list.Add("B");
        }
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithCrLf) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
        {"a\r\n\r\nb\n\n", {"a", "", "b", ""}},
        {"\r\n", {""}},
    };
    // A line break ends an item rather than separating two. So "\r\n" alone gives one empty item,
    // "one\r\ntwo\r\n" gives two items and not three, and "\r\n" counts as one break.
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
    TStringList list{"x", "", "y"};
    // The last item gets its break too, which lets a trailing empty item survive being split
    // again.
    EXPECT_EQ(list.Text(), "x\r\n\r\ny\r\n");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    TStringList list{"plain", "two words", "say \"hi\"", "a,b", ""};
    // Spaces, commas and quotes force quoting, and inner quotes are doubled. The empty last item
    // needs no quotes here, since the comma before it already marks it.
    const std::string text = list.CommaText();
    EXPECT_EQ(text, "plain,\"two words\",\"say \"\"hi\"\"\",\"a,b\",");
    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(Items(back), Items(list));

    // Outside quotes, blanks separate items as commas do. Blanks at the start or around a comma
    // add no empty items, but the final comma does add one.
    back.SetCommaText("  one two,  three ,");
    EXPECT_EQ(Items(back), (std::vector<std::string>{"one", "two", "three", ""}));
    // Without quotes a single empty item would leave no characters at all, not even a comma.
    TStringList single{""};
    EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringList, NameValuePairs) {
    TStringList list{"Color=red", "size=10", "flag"};
    EXPECT_EQ(list.Values("COLOR"), "red");
    EXPECT_EQ(list.Names(1), "size");
    EXPECT_EQ(list.ValueFromIndex(1), "10");
    // An item without "=" has no name, so it reads as "" and cannot be found by name.
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.IndexOfName("flag"), -1);
    // SetValue replaces an existing pair, appends a missing one, and deletes the pair when the
    // value is empty, so "Color=red" goes. A name ends at the first "=", so "round=ish" stays
    // whole.
    list.SetValue("size", "12");
    list.SetValue("shape", "round=ish");
    list.SetValue("color", "");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"size=12", "flag", "shape=round=ish"}));
    EXPECT_EQ(list.Values("shape"), "round=ish");

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetValue("b", "1");
    sorted.SetValue("a", "2");
    // Replacing a value has to work in a sorted list too, although SetString by index is refused
    // there.
    sorted.SetValue("b", "3");
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"a=2", "b=3"}));
}

TEST(StringList, ChangeNotificationAndUpdates) {
    TStringList list;
    std::vector<std::string> log;
    // The count in each entry shows when the handler ran: for a plain Add, before the item goes in
    // and again after it.
    list.OnChanging = [&](TStringList& l) {
        log.push_back("changing" + std::to_string(l.Count()));
    };
    list.OnChange = [&](TStringList& l) { log.push_back("change" + std::to_string(l.Count())); };
    list.Add("a");
    list.Delete(0);
    EXPECT_EQ(log, (std::vector<std::string>{"changing0", "change1", "changing1", "change0"}));

    log.clear();
    list.BeginUpdate();
    list.Add("x");
    list.Add("y");
    // Updates nest: the inner EndUpdate sends nothing, and the outer one sends a single pair. Both
    // handlers then see the final count, 0, because "x" and "y" were already cleared.
    list.BeginUpdate();
    list.Clear();
    list.EndUpdate();
    EXPECT_TRUE(log.empty());
    list.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"changing0", "change0"}));

    log.clear();
    list.BeginUpdate();
    list.EndUpdate(); // nothing changed: nothing sent
    // "changing2" shows that SetText works as one update: both handlers run once the two items are
    // in place.
    list.SetText("p\nq");
    EXPECT_EQ(log, (std::vector<std::string>{"changing2", "change2"}));

    // Assignment copies the items and keeps the target's own handlers.
    TStringList other{"z"};
    log.clear();
    other = list;
    EXPECT_TRUE(log.empty());
    // Now the list with handlers is the target, so the assignment notifies them, once before and
    // once after.
    list = TStringList{"k"};
    EXPECT_EQ(Items(list), std::vector<std::string>{"k"});
    EXPECT_EQ(log.size(), 2u);
}

TEST(StringList, EditingAndObjects) {
    int a = 1, b = 2;
    TStringList list;
    list.AddObject("one", &a);
    list.AddObject("two", &b);
    list.Insert(0, "zero");
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two", "zero"}));
    // Objects travel with their strings: after the exchange "two" is at 0 with &b, and "one" at 1
    // with &a.
    list.Exchange(0, 1);
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.IndexOfObject(&a), 1);
    list.SetString(2, "nil");
    EXPECT_EQ(list[2], "nil");
    EXPECT_THROW(list.Strings(3), Exception);
    EXPECT_THROW(list.Delete(-1), Exception);
    EXPECT_THROW(list.Insert(5, "x"), Exception);

    // The comparer gets the list and two indexes. All three strings are three characters long, so
    // each comparison gives 0 and the order must stay as it was.
    list.CustomSort([](const TStringList& l, int i, int j) {
        return static_cast<int>(l[i].size()) - static_cast<int>(l[j].size());
    });
    EXPECT_EQ(Items(list), (std::vector<std::string>{"two", "one", "nil"}));
    // Turning sorting on reorders the present items and takes their objects along: "one" moves to
    // 1 and keeps &a.
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"nil", "one", "two"}));
    EXPECT_EQ(list.Objects(1), &a);
    EXPECT_THROW(list.SetString(0, "x"), Exception);

    TStringList copy(list);
    EXPECT_TRUE(copy.Sorted());
    // Adding a list to itself must come to an end. The copy is sorted and ignores duplicates, so
    // the count stays 3.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 3);
}

TEST(StringList, FileRoundTrip) {
    test::TTempDir dir;
    const std::string path = dir.File("list.txt");
    // Holds bytes above ASCII and an empty last item, the two things a text file could most easily
    // lose.
    TStringList list{"first", "\xE9l\xE8ve", ""};
    list.SaveToFile(path);
    TStringList back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(Items(back), Items(list));
    // A missing file is an ordinary result, reported as false, while a failed save throws.
    EXPECT_FALSE(back.LoadFromFile(dir.File("missing.txt")));
    EXPECT_THROW(list.SaveToFile(dir.File("no/such/folder/list.txt")), Exception);
}

} // namespace
} // namespace lexmend
