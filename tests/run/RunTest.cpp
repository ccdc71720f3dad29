// Check runs and their commands through the real spell dialog.
#include "tests/run/RunFixture.h"

#include "dictionaries/CustomDictionary.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"

namespace lexmend::test {
namespace {

// Gives null when no message box is open, which AnswerBox turns into a readable failure.
ui::TMessageBoxForm* MessageBox() {
    return dynamic_cast<ui::TMessageBoxForm*>(ui::Screen().FindForm("TMessageForm"));
}

// Answers the open message box, checking its text first.
std::function<void()> AnswerBox(std::string text, ui::TModalResult answer, int* count = nullptr) {
    // The text and answer are captured by value, because the step runs long after AnswerBox has
    // returned. The count is a pointer, so its variable has to live until the run ends.
    return [text, answer, count] {
        ui::TMessageBoxForm* box = MessageBox();
        // A failed ASSERT leaves only this step, not the test, but it keeps a null box from being
        // used below.
        ASSERT_NE(box, nullptr) << "no message box is open";
        EXPECT_EQ(box->MessageText(), text);
        if (count) {
            ++*count;
        }
        box->Answer(answer);
    };
}

const std::string kEnd = "The spelling check is complete.";

TEST_F(RunTest, RunWithNothingToReportShowsNoDialog) {
    struct TCase {
        TSpellEndMessage end;
        bool message;
    };
    // With no word to report, the end setting alone decides whether the final message appears.
    for (const TCase& c : {TCase{emExceptCancel, true}, TCase{emNoDialog, false},
                           TCase{emNever, false}, TCase{emAlways, true}}) {
        SCOPED_TRACE(c.end);
        spell->EndMessage = c.end;
        int shown = 0;
        bool dialogSeen = false;
        // When no message is due this step is never run, and shown stays 0.
        Steps({[&] {
            dialogSeen = Dialog() != nullptr;
            AnswerBox(kEnd, ui::mrOk, &shown)();
        }});
        std::string text = "the one two";
        spell->CheckText(text);
        EXPECT_EQ(shown, c.message ? 1 : 0);
        EXPECT_FALSE(dialogSeen);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_FALSE(spell->Checking);
        // The same checker serves all four rows, so a steady 3 also shows that the count starts
        // again with each run.
        EXPECT_EQ(spell->WordCount, 3);
    }
}

TEST_F(RunTest, RepeatedWordShowsBothOccurrences) {
    struct TCase {
        TSpellOptions options;
        const char* button; // none: the pair passes
        const char* result;
    };
    for (const TCase& c :
         {TCase{{soRepeated}, "btnChange", "the end"},
          TCase{{soRepeated}, "btnIgnore", "the the end"}, TCase{{}, nullptr, "the the end"}}) {
        SCOPED_TRACE(c.button ? c.button : "off");
        // Options are given when a checker is built, so each row gets its own.
        spell = MakeSpell(c.options);
        std::string script;
        if (c.button) {
            // The pair is shown as one entry, with a single "the" as the replacement. Suggestions
            // and Add are off, since the word itself is known. Change then turns "the the end"
            // into "the end", and Ignore leaves both words.
            script = "expect TlxSpellForm.NotFoundEdit the the\n"
                     "expect TlxSpellForm.NotFoundText Repeated Word:\n"
                     "expect TlxSpellForm.ReplaceWithEdit the\n"
                     "expect TlxSpellForm.SuggestionsListbox.enabled off\n"
                     "expect TlxSpellForm.btnAdd.enabled off\n"
                     "expect TlxSpellForm.btnChange.enabled on\n"
                     "click TlxSpellForm." +
                     std::string(c.button) + "\n";
        }
        // Answers the end message. With the option off it is the whole script, so a dialog for the
        // pair would make the test fail.
        script += "answer ok\n";
        ui::TScriptDriver& d = Script(script);
        std::string text = "the the end";
        spell->CheckText(text);
        EXPECT_EQ(text, c.result);
        // Leftover commands would mean that a dialog or message the script waits for never came.
        EXPECT_TRUE(d.Exhausted());
    }
}

TEST_F(RunTest, UndoListKeepsAtMostMaxUndoEntriesDroppingTheOldest) {
    // Built without options.
    spell = MakeSpell({});
    spell->MaxUndo = 2;
    std::string text = "qqa qqb qqc qqd";
    // Lists the words in the order they were changed, oldest first.
    const auto kept = [&] {
        std::vector<std::string> words;
        for (const auto& entry : spell->UndoList) {
            words.push_back(entry->Word);
        }
        return words;
    };
    const auto change = [&](const char* shown, const char* replacement,
                            std::vector<std::string> before) {
        // The parameters are copied because change() has returned by the time the step runs. The
        // references to text, spell and kept stay valid, as they belong to the test body around
        // the run.
        return [&, shown, replacement, before] {
            ASSERT_NE(Dialog(), nullptr);
            // Checked before this step's own change, so it shows the entries left by the earlier
            // steps.
            EXPECT_EQ(kept(), before);
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), shown);
            Dialog()->ReplaceWithEdit->SetText(replacement);
            Dialog()->btnChange->Click();
        };
    };
    Steps({
        change("qqa", "one", {}),
        change("qqb", "two", {"qqa"}),
        change("qqc", "three", {"qqa", "qqb"}),
        [&] {
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "qqd");
            // The third change went over the limit of 2 and pushed out "qqa".
            EXPECT_EQ(kept(), (std::vector<std::string>{"qqb", "qqc"}));
            // Undo takes back only what is kept: the newest, then the one before.
            spell->Undo();
        },
        [&] {
            // Undo restores the text and also takes the check back to that word, so the dialog
            // asks about it again.
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "qqc");
            EXPECT_EQ(text, "one two qqc qqd");
            spell->Undo();
        },
        [&] {
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "qqb");
            EXPECT_EQ(text, "one qqb qqc qqd");
            // Both kept entries are used up, so "one" can no longer be turned back into "qqa".
            EXPECT_FALSE(spell->CanUndo()) << "the oldest entry was dropped";
            Dialog()->btnCancel->Click();
        },
    });
    spell->CheckText(text);
    // Cancelling ends the run but does not roll back changes already made.
    EXPECT_EQ(text, "one qqb qqc qqd");
}

// The main dictionary that found the most words of the run so far moves to
// the front at each prompt; the suggestions follow its language and both
// dictionaries keep answering.
TEST_F(RunTest, MainDictionariesAreReorderedWhileTheCheckRuns) {
    // The last argument is the dictionary's language, which the suggestions generator reports once
    // this dictionary is in front.
    files.WriteMain("Extra.zvm", {"chat", "chien", "maison"}, 1036);
    spell = MakeSpell({}, TStringList{"Test.zvm", "Extra.zvm"});
    const auto front = [&] {
        return ExtractFileName(spell->MainDictionaries().front()->DictionaryFile());
    };
    // Before "qqz" the extra dictionary knows four words (chat, chien, maison, chat) and the main
    // one knows only "the". By "qqy" the main one has ten more, 11 against 5, so the order has to
    // swap back.
    std::string text = "chat chien maison chat the qqz one two three four end here is a word "
                       "text chien qqy";
    Steps({
        [&] {
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "qqz");
            ASSERT_EQ(spell->MainDictionaries().size(), 2u);
            EXPECT_EQ(front(), "Extra.zvm");
            EXPECT_EQ(spell->SuggestionsGenerator().GeneratorLanguage(), 1036);
            // The hit counts moved with their dictionaries.
            EXPECT_GT(spell->MainDictionaryHits(0), spell->MainDictionaryHits(1));
            Dialog()->btnIgnore->Click();
        },
        [&] {
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "qqy");
            EXPECT_EQ(front(), "Test.zvm");
            EXPECT_EQ(spell->SuggestionsGenerator().GeneratorLanguage(), 1033);
            EXPECT_GT(spell->MainDictionaryHits(0), spell->MainDictionaryHits(1));
            Dialog()->btnCancel->Click();
        },
    });
    spell->CheckText(text);
    EXPECT_TRUE(spell->Cancelled);
    // One word from each dictionary, to show that reordering lost neither.
    EXPECT_TRUE(spell->IsWordAcceptable("maison"));
    EXPECT_TRUE(spell->IsWordAcceptable("spelling"));
}

TEST_F(RunTest, ChangeAllReplacesLaterOccurrencesAndOneUndoRevertsAll) {
    // Four times "teh", then another unknown word, so that the run stops once more after the
    // replacements.
    const std::string original = "teh one teh two teh three teh wrongg";
    std::string text = original;
    Steps({
        [&] {
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "teh");
            Dialog()->ReplaceWithEdit->SetText("the");
            Dialog()->btnChangeAll->Click();
        },
        [&] {
            // The later three were replaced without a prompt on the way to "wrongg".
            EXPECT_EQ(text, "the one the two the three the wrongg");
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "wrongg");
            // One entry per replacement: the first made by the user, the other three marked
            // automatic. That mark lets a single Undo tell which ones belong to the same Change
            // All.
            ASSERT_EQ(spell->UndoList.size(), 4u);
            EXPECT_FALSE(spell->UndoList[0]->Automatic);
            EXPECT_EQ(spell->UndoList[0]->Action, saChangeAll);
            for (std::size_t i = 1; i < 4; ++i) {
                EXPECT_TRUE(spell->UndoList[i]->Automatic);
            }
            spell->Undo(); // the dialog control's Undo
        },
        [&] {
            EXPECT_EQ(text, original);
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "teh");
            EXPECT_FALSE(spell->CanUndo());
            std::string r;
            // Undo has to withdraw the remembered correction too. Otherwise the run would replace
            // "teh" again instead of asking.
            EXPECT_FALSE(spell->FindAutoCorrection("teh", r));
            Dialog()->btnCancel->Click();
        },
    });
    spell->CheckText(text);
    EXPECT_TRUE(spell->Cancelled);
    EXPECT_EQ(text, original);
}

TEST_F(RunTest, ChangeChecksTheReplacementAgain) {
    for (bool recheck : {true, false}) {
        SCOPED_TRACE(recheck);
        spell->RecheckReplacedWords = recheck;
        std::string text = "wrongg end";
        // Stays empty unless the dialog comes back for the replacement.
        std::string second;
        Steps({
            [&] {
                // The replacement is itself unknown, so checking it again must bring a second
                // prompt.
                Dialog()->ReplaceWithEdit->SetText("badd");
                Dialog()->btnChange->Click();
            },
            [&] {
                // This step serves both outcomes. With rechecking on, the dialog shows "badd";
                // with it off, "end" is a known word and the end message comes instead. The dialog
                // may still exist while hidden, so being visible is tested as well.
                if (Dialog() && Dialog()->Visible()) {
                    second = Dialog()->NotFoundEdit->Text();
                    Dialog()->btnCancel->Click();
                } else {
                    AnswerBox(kEnd, ui::mrOk)();
                }
            },
        });
        spell->CheckText(text);
        EXPECT_EQ(text, "badd end");
        EXPECT_EQ(second, recheck ? "badd" : "");
    }
}

TEST_F(RunTest, CheckWithWrapAsksBeforeTheRest) {
    const std::string question =
        "The selection has been checked.  Would you like to check the remainder of the document?";
    for (ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        std::string text = "wrongg one two errr";
        auto parser = std::make_unique<TTestParser>(text);
        // Position 8 is the "o" of "one" and 15 is just after "two".
        parser->Select(8, 15); // "one two"
        std::vector<std::string> prompts;
        spell->OnPromptWord = [&](TZelvikSpell3Base&, const std::string& w, bool) {
            prompts.push_back(w);
        };
        int ends = 0;
        // The question comes first, because both selected words are in the dictionary and bring no
        // prompt.
        std::vector<std::function<void()>> steps = {AnswerBox(question, answer)};
        if (answer == ui::mrYes) {
            // The rest is checked from the selection to the end and then from the start, so "errr"
            // comes before "wrongg".
            steps.push_back([&] { Dialog()->btnIgnore->Click(); }); // errr
            steps.push_back([&] { Dialog()->btnIgnore->Click(); }); // wrongg
            steps.push_back(AnswerBox(kEnd, ui::mrOk, &ends));
        }
        Steps(std::move(steps));
        // The checker takes ownership of the parser; the string stays with the test.
        spell->CheckParser(std::move(parser), ckSelectionThenRest);
        if (answer == ui::mrNo) {
            // Declining the rest counts as cancelling the run, and no word was prompted.
            EXPECT_TRUE(spell->Cancelled);
            EXPECT_TRUE(prompts.empty());
        } else {
            EXPECT_FALSE(spell->Cancelled);
            EXPECT_EQ(prompts, (std::vector<std::string>{"errr", "wrongg"}));
            EXPECT_EQ(ends, 1);
        }
        // The wrapped check must leave neither flag set, whichever answer was given.
        EXPECT_FALSE(spell->MultiPart);
        EXPECT_FALSE(spell->Checking);
    }
}

TEST_F(RunTest, MultiPartRunKeepsOneDialogAndShowsOneEndMessage) {
    TlxSpellForm* first = nullptr;
    int ends = 0;
    Steps({
        [&] {
            // Remembers the dialog of the first part to compare it with the one in the second.
            first = Dialog();
            Dialog()->btnIgnore->Click();
        },
        [&] {
            EXPECT_EQ(Dialog(), first);
            EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "errr");
            Dialog()->btnIgnore->Click();
        },
        AnswerBox(kEnd, ui::mrOk, &ends),
    });
    // From here to EndMultiPart the texts count as one run: the end message waits, and the dialog
    // stays up between them.
    spell->BeginMultiPart();
    std::string a = "one wrongg";
    std::string b = "errr two";
    spell->CheckText(a);
    EXPECT_TRUE(spell->DialogShown);
    spell->CheckText(b);
    spell->EndMultiPart();
    EXPECT_EQ(ends, 1);
    // Two words from each part: the count runs on across the parts instead of starting again.
    EXPECT_EQ(spell->WordCount, 4);
    // Only the end of the whole run lets go of the dialog.
    EXPECT_EQ(spell->SpellForm, nullptr);
}

TEST_F(RunTest, SilentRunRaisesPromptsWithoutDialog) {
    spell->UIType = suiSilent;
    spell->EndMessage = emAlways;
    std::vector<std::string> prompts;
    // With no dialog, the handler must answer each prompt itself, by calling a command on the
    // checker from inside the event.
    spell->OnPromptWord = [&](TZelvikSpell3Base& s, const std::string& w, bool) {
        prompts.push_back(w);
        if (w == "badd") {
            s.Change("one");
        } else {
            s.Ignore();
        }
    };
    std::string text;
    // Many prompts answered from inside the event: a run that went one call deeper for each of
    // them would use up a great deal of stack here.
    for (int i = 0; i < 2000; ++i) {
        text += "wrongg ";
    }
    text += "badd end";
    spell->CheckText(text);
    // 2000 times "wrongg" plus the one "badd". Its replacement "one" is a known word, so it adds
    // no further prompt.
    EXPECT_EQ(prompts.size(), 2001u);
    EXPECT_EQ(prompts.back(), "badd");
    // No message box either, although EndMessage is emAlways.
    EXPECT_EQ(ui::Screen().FormCount(), 0);
    EXPECT_FALSE(spell->Checking);
    EXPECT_TRUE(text.ends_with("wrongg one end"));
}

TEST_F(RunTest, ModalDialogRunsTheWholeCheck) {
    // Whether the dialog is shown at once or not, the prompts and the end must be the same.
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        spell->DialogShowModal = true;
        spell->DialogShowImmediate = immediate;
        int ends = 0;
        Steps({
            [&] {
                ASSERT_NE(Dialog(), nullptr);
                // The dialog stays modal across both words, and CheckText returns only after the
                // end message is answered.
                EXPECT_TRUE(Dialog()->Modal());
                EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "wrongg");
                Dialog()->btnIgnore->Click();
            },
            [&] {
                EXPECT_EQ(Dialog()->NotFoundEdit->Text(), "errr");
                Dialog()->btnIgnore->Click();
            },
            AnswerBox(kEnd, ui::mrOk, &ends),
        });
        std::string text = "wrongg one errr";
        spell->CheckText(text);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(spell->Checking);
        EXPECT_EQ(spell->SpellForm, nullptr);
    }
}

TEST_F(RunTest, RunEndedByAnErrorLeavesTheCheckerReady) {
    std::string text = "wrongg";
    // No input will come: the wait fails and the run ends with the error.
    EXPECT_THROW(spell->CheckText(text), Exception);
    // The error must not leave a run marked as active, or the next CheckText would be refused, nor
    // a pointer to the finished parser.
    EXPECT_FALSE(spell->Checking);
    EXPECT_EQ(spell->CurrentParser, nullptr);
    // The same checker now gets an input step and completes a normal run.
    Steps({[&] { Dialog()->btnCancel->Click(); }});
    spell->CheckText(text);
    EXPECT_TRUE(spell->Cancelled);
}

TEST_F(RunTest, CommandsOutsideARunAndASecondRunAreRefused) {
    // With no run active these commands have nothing to act on and must simply return.
    spell->Ignore();
    spell->Change("x");
    spell->Cancel();
    EXPECT_FALSE(spell->Checking);
    std::string inner = "wrongg";
    bool refused = false;
    Steps({[&] {
        spell->CheckText(inner); // refused: a run is in progress
        // The refused call has to leave the outer run going and its own text untouched.
        refused = spell->Checking && inner == "wrongg";
        Dialog()->btnCancel->Click();
    }});
    std::string text = "errr";
    spell->CheckText(text);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(spell->Checking);
}

TEST_F(RunTest, CountingScans) {
    // Counts words whether known or not, and the comma does not count as one.
    EXPECT_EQ(spell->CountTextWords("one two, three wrongg"), 4);
    std::string text = "one wrongg two errr";
    bool hasErrors = false;
    int errors = 0, words = 0;
    // ScanParser takes a plain pointer, so the parser stays with the test and can be used for
    // several scans.
    TStringParser parser(text);
    spell->ScanParser(&parser, ckEntireText, true, false, hasErrors, errors, words);
    EXPECT_TRUE(hasErrors);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(words, 4);
    // With the second flag on, the scan stops at the first error: "one" and "wrongg" make 2 words
    // and 1 error. It starts from the beginning again, and the totals are set afresh rather than
    // added to those of the first scan.
    spell->ScanParser(&parser, ckEntireText, true, true, hasErrors, errors, words);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(words, 2);
    spell->ScanParser(&parser, ckContinue, true, true, hasErrors, errors, words);
    EXPECT_EQ(words, 0);
}

// Add into an active custom dictionary whose file is damaged: a message box
// says so, the word is not taken, the dialog stays on it, and the file keeps
// every byte.
TEST_F(RunTest, AddIntoADamagedCustomDictionarySaysSoAndKeepsTheFile) {
    // The file that MakeSpell names as the active custom dictionary.
    const std::string path = files.dir.File("tester.zvu");
    {
        // The inner block ends this dictionary's life before the file is read back, so it is
        // complete on disk and no longer in use.
        TCustomDictionary seed;
        ASSERT_TRUE(seed.SetDictionaryFile(path));
        seed.AddIgnored("kept");
    }
    std::string bytes = ReadFileToString(path).value_or("");
    // pop_back needs a string that is not empty, so the seeded file has to be there by now.
    bytes.pop_back(); // cut short by one byte
    WriteFileAtomic(path, bytes);
    // Add fails and brings a message box. After it is answered the dialog must still show
    // "wrongg", which is then ignored, and the last answer closes the box that follows.
    ui::TScriptDriver& d = Script("expect TlxSpellForm.NotFoundEdit wrongg\n"
                                  "click TlxSpellForm.btnAdd\n"
                                  "answer ok\n"
                                  "expect TlxSpellForm.NotFoundEdit wrongg\n"
                                  "click TlxSpellForm.btnIgnore\n"
                                  "answer ok\n");
    std::string text = "the wrongg end";
    EXPECT_THROW(spell->CheckText(text), Exception); // the end of the run reports it
    EXPECT_TRUE(d.Exhausted());
    // The same bytes as before: the failed Add must not have replaced the damaged file with a new
    // one.
    EXPECT_EQ(ReadFileToString(path).value_or(""), bytes);
    ASSERT_NE(spell->ActiveCustomDictionary(), nullptr);
    // The dictionary stays active and keeps the reason for its failed load.
    EXPECT_NE(spell->ActiveCustomDictionary()->LoadError().find("damaged"), std::string::npos);
}

} // namespace
} // namespace lexmend::test
