// The custom dictionaries dialog: the list and its check boxes, the
// internal entry, renaming in place, New, Delete and Edit (also of a word
// processor's dictionary, which opens in the desktop's program).
#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "tests/cfgdialogs/DialogFixture.h"

namespace lexmend::test {
namespace {

// Opens the dictionaries dialog over a folder with two custom dictionaries and checks what the
// user sees, what the configuration holds and what is left on disk. A test queues its steps, or a
// text script, and then shows the dialog, which blocks until one of them closes it. Checks on the
// open dialog therefore sit inside the steps, and checks on files follow the call. Rows are often
// addressed by number, so the tests depend on the sort order: extra.zvu, then tester.zvu, then a
// word processor's file.
class DictionariesTest : public DialogTest {
protected:
    // tester.zvu is the configured default and so starts out checked; extra.zvu merely lies in the
    // folder and starts unchecked.
    void SetUp() override {
        DialogTest::SetUp();
        WriteCustom(dir.File("tester.zvu"), {{"mine"}, {}, {}});
        WriteCustom(dir.File("extra.zvu"), {{"alpha"}, {}, {}});
    }
    // Dereferences the open dialog without a check, so it may be called only from within a step.
    ui::TListItem* Item(const std::string& caption) {
        return Dictionaries()->CustomDictionaries->FindCaption(0, caption, false, true, false);
    }
    // Runs the dialog; `steps` act on it, and the last one should close it.
    void Run(std::vector<std::function<void()>> steps) {
        // Queued before the call below, which does not return while the dialog is open. If no step
        // closed the dialog, the test would hang there.
        Steps(std::move(steps));
        spell->ShowCustomDictionariesDialog();
        EXPECT_EQ(Dictionaries(), nullptr);
    }
};

TEST_F(DictionariesTest, ListsTheDictionariesWithTheirUse) {
    const std::string words = dir.File("words.dic");
    WriteFileAtomic(words, "hello\n");
    spell->wordFiles = TStringList{words};
    Run({[&] {
        TCustomDictionariesDialog& f = *Dictionaries();
        EXPECT_EQ(f.Caption(), "Dictionaries");
        EXPECT_EQ(f.CustomGroup->Caption(), " Custom Dictionaries: ");
        EXPECT_EQ(Captions(*f.CustomDictionaries),
                  (std::vector<std::string>{"extra.zvu", "tester.zvu", "words.dic"}));
        EXPECT_FALSE(Item("extra.zvu")->Checked());
        EXPECT_TRUE(Item("tester.zvu")->Checked());
        EXPECT_FALSE(Item("words.dic")->Checked());
        EXPECT_TRUE(f.Entry(Item("words.dic"))->WordProcessor);
        EXPECT_FALSE(f.EditButton->Enabled());
        EXPECT_FALSE(f.DeleteButton->Enabled());
        EXPECT_FALSE(f.HelpButton->Visible());

        // Row 0 is extra.zvu. The check reaches the configuration at once, before OK is clicked,
        // and it also selects the row, which is what enables Delete.
        f.CustomDictionaries->PerformCheck(0, true);
        EXPECT_GE(spell->Config().ConfiguredCustomDictionaries().IndexOf("extra.zvu"), 0);
        EXPECT_TRUE(Item("extra.zvu")->Selected());
        EXPECT_TRUE(f.DeleteButton->Enabled());
        f.CustomDictionaries->PerformCheck(2, true);
        // A word processor's dictionary is configured by its full path, whereas extra.zvu above is
        // found by its bare name.
        EXPECT_EQ(Lines(spell->Config().ConfiguredWordDictionaries()),
                  (std::vector<std::string>{words}));
        EXPECT_TRUE(f.EditButton->Enabled());
        EXPECT_FALSE(f.DeleteButton->Enabled()); // a word processor's file is not ours
        f.CustomDictionaries->PerformCheck(0, false);
        // IndexOf gives a negative number for a missing name, so "less than 0" means that the
        // dictionary is no longer in use.
        EXPECT_LT(spell->Config().ConfiguredCustomDictionaries().IndexOf("extra.zvu"), 0);
        f.OK->Click();
    }});
}

TEST_F(DictionariesTest, InternalEntryOnlyWithWordsAndAlwaysInUse) {
    struct TCase {
        const char* name;
        bool ignoreAll, changeAll, commandVisible, listed;
    };
    // One kind of word is enough to list the entry, but a hidden command outweighs both: the last
    // case has an ignored word and a pair and still expects no entry.
    const std::vector<TCase> cases = {
        {"empty", false, false, true, false},
        {"an Ignore All word", true, false, true, true},
        {"a Change All pair", false, true, true, true},
        {"command hidden", true, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one checker, so the words of the case before must go first.
        spell->InternalDictionary().ClearAll();
        if (c.ignoreAll) {
            spell->InternalDictionary().AddIgnored("qzx");
        }
        if (c.changeAll) {
            spell->InternalDictionary().AddCorrection("teh", "the");
        }
        // Set afresh for each case, so that a command excluded in one case does not stay hidden in
        // the next.
        spell->CommandsVisible = TSpellDialogCommands::All().Exclude(sdcHelp);
        if (!c.commandVisible) {
            spell->CommandsVisible.Exclude(sdcInternalEdit);
        }
        Run({[&] {
            TCustomDictionariesDialog& f = *Dictionaries();
            // Row 0 exists in every case: without the internal entry it is extra.zvu, whose
            // caption makes the comparison below false.
            ui::TListItem* first = f.CustomDictionaries->Item(0);
            EXPECT_EQ(first->Caption() == "(Ignore All / Change All)", c.listed);
            if (c.listed) {
                EXPECT_TRUE(first->Checked());
                // Tries to take the entry out of use; the check mark must survive, since these
                // words apply regardless of the list.
                f.CustomDictionaries->PerformCheck(0, false);
                EXPECT_TRUE(first->Checked());
                f.CustomDictionaries->PerformSelect(0);
                EXPECT_TRUE(f.EditButton->Enabled());
                EXPECT_FALSE(f.DeleteButton->Enabled());
                EXPECT_FALSE(first->EditCaption());
            }
            f.OK->Click();
        }});
    }
}

TEST_F(DictionariesTest, RenameInPlaceOnlyForBareNames) {
    // The active dictionary lives elsewhere and is listed with its path.
    TTempDir elsewhere;
    const std::string full = elsewhere.File("full.zvu");
    WriteCustom(full, {});
    // Set by full path, as the file lies outside the dictionary folder. It comes first in the
    // list, ahead of the two sorted names.
    spell->Config().SetActiveCustom(full);
    Run({[&] {
        TCustomDictionariesDialog& f = *Dictionaries();
        EXPECT_EQ(Captions(*f.CustomDictionaries),
                  (std::vector<std::string>{"full.zvu", "extra.zvu", "tester.zvu"}));
        // Row 0 shows just "full.zvu", yet it refuses the edit: what counts is the path behind the
        // entry and not the caption.
        EXPECT_FALSE(f.CustomDictionaries->Item(0)->EditCaption());
        EXPECT_TRUE(f.CustomDictionaries->Item(1)->EditCaption());
        EXPECT_FALSE(f.OK->Default()); // Enter ends the edit now
        // Ends the edit without a new name, so row 1 is still extra.zvu when the script below
        // starts.
        f.CustomDictionaries->EndEdit(false);
        f.OK->Click();
    }});

    // Row 1 goes from extra.zvu to renamed.zvu, the extension being added to the typed name.
    // Typing "tester" then runs into the existing tester.zvu, and the row keeps its name. Esc
    // drops "other" in row 2. With no edit open any more, the last Enter reaches the default OK
    // button and closes the dialog.
    ui::TScriptDriver& d = Script(R"(
select CustomDictionariesDialog.CustomDictionaries 1
type CustomDictionariesDialog.CustomDictionaries renamed
key Enter
expect CustomDictionariesDialog.CustomDictionaries renamed.zvu
type CustomDictionariesDialog.CustomDictionaries tester
key Enter
expect CustomDictionariesDialog.CustomDictionaries renamed.zvu
select CustomDictionariesDialog.CustomDictionaries 2
type CustomDictionariesDialog.CustomDictionaries other
key Esc
expect CustomDictionariesDialog.CustomDictionaries tester.zvu
key Enter
)");
    spell->ShowCustomDictionariesDialog();
    // Without this, a script that stopped partway could go unnoticed.
    EXPECT_TRUE(d.Exhausted());
    EXPECT_EQ(Dictionaries(), nullptr);
    EXPECT_TRUE(FileExists(dir.File("renamed.zvu")));
    EXPECT_FALSE(FileExists(dir.File("extra.zvu")));
    EXPECT_FALSE(FileExists(dir.File("other.zvu")));
    // The words show that the file was moved and not made anew: "alpha" came along from extra.zvu.
    // "mine" is still in tester.zvu, so the refused rename overwrote nothing.
    TCustomDictionary renamed;
    renamed.SetDictionaryFile(dir.File("renamed.zvu"));
    EXPECT_TRUE(renamed.IsIgnored("alpha"));
    TCustomDictionary tester;
    tester.SetDictionaryFile(dir.File("tester.zvu"));
    EXPECT_TRUE(tester.IsIgnored("mine"));
}

TEST_F(DictionariesTest, NewDictionaryTakesTheFileNameWithZvu) {
    struct TCase {
        std::string typed;
        std::string selected; // the caption selected afterwards ("": none)
        std::string created;  // the file made ("": none)
    };
    // "Work.txt" has its extension replaced and "some/folder/Notes" loses its folders. "extra"
    // names an existing dictionary, which is selected without a new file. Blanks alone select and
    // create nothing.
    const std::vector<TCase> cases = {
        {"Work.txt", "Work.zvu", "Work.zvu"},
        {"some/folder/Notes", "Notes.zvu", "Notes.zvu"},
        {"extra", "extra.zvu", ""},
        {"   ", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken anew for each case, because files made by earlier cases stay in the folder: the
        // second case already starts with Work.zvu there.
        const std::vector<std::string> before = FindFiles(dir.Path(), "*.zvu");
        // The click opens a second modal dialog on top of the first, so what happens in that one
        // has to be a step of its own.
        Run({[&] { driver->Click("CustomDictionariesDialog", "NewButton"); },
             [&] {
                 auto* n = Find<TNewCustomDictionary>("TNewCustomDictionary");
                 // A failed ASSERT leaves only this step; the later ones still run.
                 ASSERT_NE(n, nullptr);
                 EXPECT_EQ(n->Caption(), "New Custom Dictionary");
                 EXPECT_EQ(n->EditLabel->Caption(), "&Enter the new custom dictionary name:");
                 EXPECT_EQ(n->CancelButton->Caption(), "Cancel");
                 driver->Type("TNewCustomDictionary", "NameEdit", c.typed);
                 driver->Key("Enter");
             },
             [&] {
                 TCustomDictionariesDialog& f = *Dictionaries();
                 EXPECT_EQ(Find<TNewCustomDictionary>("TNewCustomDictionary"), nullptr);
                 ui::TListItem* s = f.CustomDictionaries->Selected();
                 // With nothing selected the caption is taken as empty, which is what the case of
                 // blanks expects.
                 EXPECT_EQ(s ? s->Caption() : std::string(), c.selected);
                 f.OK->Click();
             }});
        std::vector<std::string> after = FindFiles(dir.Path(), "*.zvu");
        if (c.created.empty()) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(FileExists(dir.File(c.created)));
            EXPECT_EQ(after.size(), before.size() + 1);
            // The new dictionary is not only created but also put into use, under its bare file
            // name.
            EXPECT_GE(spell->Config().ConfiguredCustomDictionaries().IndexOf(c.created), 0);
        }
    }
}

TEST_F(DictionariesTest, DeleteAsksFirst) {
    // Row 0 is extra.zvu. Answering no keeps both rows. Answering yes removes the row and its
    // file, after which Delete is off again until another row is selected.
    ui::TScriptDriver& d = Script(R"(
expect CustomDictionariesDialog.DeleteButton.enabled off
select CustomDictionariesDialog.CustomDictionaries 0
expect CustomDictionariesDialog.CustomDictionaries extra.zvu
click CustomDictionariesDialog.DeleteButton
answer no
expect CustomDictionariesDialog.CustomDictionaries.count 2
click CustomDictionariesDialog.DeleteButton
answer yes
expect CustomDictionariesDialog.CustomDictionaries.count 1
expect CustomDictionariesDialog.DeleteButton.enabled off
click CustomDictionariesDialog.OK
)");
    spell->ShowCustomDictionariesDialog();
    EXPECT_TRUE(d.Exhausted());
    EXPECT_FALSE(FileExists(dir.File("extra.zvu")));
    EXPECT_TRUE(FileExists(dir.File("tester.zvu")));
}

// Follows one word from the editor's field to the file: typed in the second step, accepted with OK
// in the third, and read back from disk at the end.
TEST_F(DictionariesTest, EditOpensTheEditorAndKeepsItsChanges) {
    int reloads = 0;
    spell->OnConfigChanged = [&](TZelvikSpell3Base&) { ++reloads; };
    Run({[&] {
             Dictionaries()->CustomDictionaries->PerformSelect(0);
             driver->Click("CustomDictionariesDialog", "EditButton");
         },
         [&] {
             TCustomDictionaryEditDialog* e = Editor();
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->Caption(), "extra.zvu");
             EXPECT_EQ(e->OwnerForm(), Dictionaries());
             EXPECT_EQ(Lines(e->IgnoreList->Items()), (std::vector<std::string>{"alpha"}));
             // No step clicks Add: the newline at the end of the typed text stands for the Enter
             // key, which adds the word to the list.
             driver->Type("CustomDictionaryEditDialog", "IgnoreEdit", "beta\n");
         },
         [&] { driver->Click("CustomDictionaryEditDialog", "OK"); },
         [&] {
             EXPECT_EQ(Editor(), nullptr);
             Dictionaries()->OK->Click();
         }});
    EXPECT_GE(reloads, 1);
    // A separate object reads the file, so the check does not rest on anything the checker still
    // holds in memory.
    TCustomDictionary saved;
    saved.SetDictionaryFile(dir.File("extra.zvu"));
    EXPECT_TRUE(saved.IsIgnored("beta"));
}

// A stand-in for the desktop's opener that records what it was given.
class OpenerTest : public DictionariesTest {
protected:
    // The script writes three lines: the number of arguments, the first argument and the working
    // directory. The record's path is put between single quotes, so it must not contain one
    // itself.
    void WriteOpener() {
        const std::string script = bin.File("xdg-open");
        // Written aside and renamed, so that the test never reads half a record.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$PWD\" > '" << record
                              << ".part' && mv '" << record << ".part' '" << record << "'\n";
        ::chmod(script.c_str(), 0755);
    }
    // The opener runs as a separate process and may finish after the dialog has closed. The loop
    // waits up to 500 times 10 ms, about five seconds, and then tries to load the record in any
    // case.
    std::vector<std::string> Recorded() {
        for (int i = 0; i < 500 && !FileExists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        TStringList lines;
        lines.LoadFromFile(record);
        return Lines(lines);
    }
    TTempDir bin;
    TTempDir out;
    // Built from `out`, so it must stay declared after it. Keeping the record and the script out
    // of `dir` leaves the dictionary folder to the dictionaries.
    std::string record = out.File("opened.txt");
};

TEST_F(OpenerTest, WordProcessorDictionaryOpensWithThePathAsOneArgument) {
    WriteOpener();
    TScopedEnv path("PATH", bin.Path() + ":/usr/bin:/bin");
    // Shell syntax in the name stays part of the name.
    const std::string words = dir.File("my words; touch pwned $(touch pwned2).dic");
    WriteFileAtomic(words, "hello\n");
    spell->wordFiles = TStringList{words};
    Run({[&] {
        TCustomDictionariesDialog& f = *Dictionaries();
        // The word processor's file is the last row, here index 2 of three.
        f.CustomDictionaries->PerformSelect(f.CustomDictionaries->ItemCount() - 1);
        f.EditButton->Click();
        EXPECT_EQ(ui::Screen().FindForm("TMessageForm"), nullptr);
        f.OK->Click();
    }});
    // One argument with the whole name shows that the path was not split at its blanks. The third
    // line shows that the opener was started in the dictionary's own folder.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"1", words, dir.Path()}));
    // The touch commands in the name use relative paths, so had a shell run them, the files would
    // have appeared in that working directory.
    EXPECT_FALSE(FileExists(dir.File("pwned")));
    EXPECT_FALSE(FileExists(dir.File("pwned2")));
}

TEST_F(OpenerTest, MissingOpenerIsReported) {
    // `bin` stays empty in this test and is the only folder searched, so no opener can be found
    // even where one is installed.
    TScopedEnv path("PATH", bin.Path());
    const std::string words = dir.File("words.dic");
    WriteFileAtomic(words, "hello\n");
    spell->wordFiles = TStringList{words};
    std::string message;
    Run({[&] {
             TCustomDictionariesDialog& f = *Dictionaries();
             f.CustomDictionaries->PerformSelect(f.CustomDictionaries->ItemCount() - 1);
             driver->Click("CustomDictionariesDialog", "EditButton");
         },
         [&] {
             auto* box = dynamic_cast<ui::TMessageBoxForm*>(ui::Screen().FindForm("TMessageForm"));
             ASSERT_NE(box, nullptr);
             // Copied out of the box, which is gone by the time the text is checked.
             message = box->MessageText();
             driver->Answer(ui::mrOk);
         },
         [&] { Dictionaries()->OK->Click(); }});
    EXPECT_NE(message.find("words.dic"), std::string::npos) << message;
    EXPECT_NE(message.find("xdg-open is not installed"), std::string::npos) << message;
}

} // namespace
} // namespace lexmend::test
