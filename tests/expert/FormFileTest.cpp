// The text form file reader and writer, and the designer built on them.
#include <gtest/gtest.h>

#include <functional>

#include "host/ide/Designer.h"
#include "host/ide/FormFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace lexmend::host::ide {
namespace {

// A form in the file's standard layout, with every kind of value.
const char* const kForm = R"(object Form1: TForm1
  Left = 192
  Width = -3
  Scale = 1.5E2
  Caption = 'Form1'
  Hint = 'It''s'#13#10'two'
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  Anchors = []
  Items = <
    item
      Caption = 'x'
    end>
  Picture.Data = {
    0A54}
  object Button1: TButton [2]
    Caption = 'Clik me'
    Font.Name = 'Tahoma'
  end
  inherited Panel1: TPanel
    object Memo1: TMemo
      Lines.Strings = (
        'first lyne'
        'second')
    end
  end
end
)";

// The form has to be in the very layout the writer makes, since bytes are compared: numbers keep
// their spelling, so 1.5E2 must not come back as 150. The checks on the tree then show that the
// values were understood, not just copied.
TEST(FormFileTest, StandardLayoutRoundTripsByteForByte) {
    auto tree = ReadFormFile(kForm, "Unit1.lfm");
    EXPECT_EQ(WriteFormFile(*tree), kForm);
    ASSERT_EQ(tree->Children.size(), 2u);
    EXPECT_EQ(tree->Children[0]->Index, 2);
    EXPECT_EQ(tree->Children[1]->Kind, TFormObject::TKind::Inherited);
    // Looked up in lower case while the file has Hint. The doubled quote is read as one and #13#10
    // as CR LF.
    EXPECT_EQ(tree->FindProperty("hint")->Value.Text, "It's\r\ntwo");
}

TEST(FormFileTest, OtherLayoutsReadToTheSameTree) {
    struct TCase {
        const char* name;
        const char* text;
        // #65'b'#$43 reads as "AbC", from decimal 65, a quoted letter and hexadecimal 43. In a
        // wide text the codes become UTF-8, #1044 giving the bytes D0 94. Bytes already in the
        // string are taken over as they are, even if they are no UTF-8, like FF A9 A9 before #523.
        const char* expectText; // the Caption's text
        bool wide;
    } const cases[] = {
        {"continued string", "object F: TF\n  Caption = 'ab' +\n    'cd'\nend", "abcd", false},
        {"codes and quotes", "object F: TF Caption = #65'b'#$43 end", "AbC", false},
        {"wide character", "object F: TF\n Caption = 'x'#1044\nend", "x\xD0\x94", true},
        {"wide with bytes that are no UTF-8", "object F: TF\n Caption = '\xFF\xA9\xA9'#523\nend",
         "\xFF\xA9\xA9\xC8\x8B", true},
        {"keywords in any case", "OBJECT F: TF\nCaption='q'\nEND", "q", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = ReadFormFile(c.text, "F.dfm");
        const TFormValue& v = tree->FindProperty("Caption")->Value;
        EXPECT_EQ(v.Text, c.expectText);
        EXPECT_EQ(v.Wide, c.wide);
        // Compares trees, not text: the writer uses the standard layout, so the bytes may differ
        // from these inputs while the content must not.
        auto again = ReadFormFile(WriteFormFile(*tree), "F.dfm");
        EXPECT_TRUE(again->SameAs(*tree));
    }
}

TEST(FormFileTest, FaultsNameTheFileAndLine) {
    struct TCase {
        const char* text;
        // Counted from 1, and the line where the reader notices the fault: with no "end" after two
        // lines it is 3, behind the last line break.
        int line;
        const char* what;
    } const cases[] = {
        {"object F: TF\n  Caption = 'open\nend", 2, "unterminated string"},
        {"object F: TF\n  Left = 1\n", 3, "missing \"end\""},
        {"object F: TF\n  Left 1\nend", 2, "expected \"=\""},
        {"object F: TF\nend\nend", 3, "text after the last"},
        {"object F: TF\n  Data = {ABC}\nend", 2, "odd number"},
        {"thing F: TF end", 1, "expected \"object\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadFormFile(c.text, "Unit1.dfm");
            ADD_FAILURE() << "no error";
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_NE(std::string(e.what()).find("Unit1.dfm:" + std::to_string(c.line)),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(FormFileTest, DeepNestingIsRefusedNotFollowed) {
    std::string text = "object F: TF\n  V = ";
    // The brackets are balanced, so the depth of 5000 is the sole reason to refuse. A reader that
    // made a call per level without a limit could run out of stack instead of throwing.
    text += std::string(5000, '(') + std::string(5000, ')') + "\nend";
    EXPECT_THROW(ReadFormFile(text, "F.lfm"), EFormFileError);
}

// A form shaped like a Lazarus database form, with trailing blanks on some
// lines, a grid's column collection, UTF-8 texts and name-like properties.
std::string ContactsForm() {
    return ReadFileToString(std::string(LEXMEND_SOURCE_DIR) + "/tests/expert/forms/Contacts.lfm")
        .value_or("");
}

// The text with each (old, new) replaced once, in order.
std::string Replaced(std::string text,
                     std::initializer_list<std::pair<std::string, std::string>> edits) {
    for (const auto& [from, to] : edits) {
        // Each search starts at the beginning and takes the first match, which may lie in text
        // that an earlier edit put in.
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

TEST(FormFileTest, RewriteKeepsEveryByteButTheChangedValues) {
    const std::string original = ContactsForm();
    ASSERT_FALSE(original.empty());
    auto tree = ReadFormFile(original, "Contacts.lfm");
    // The file as read is written back as it is, trailing blanks and all.
    EXPECT_EQ(RewriteFormFile(original, *tree, "Contacts.lfm"), original);

    tree->FindProperty("Caption")->Value.Text = "Contact's";
    // The first child's Columns is a collection: the first index picks the item, the second its
    // property, so the line below changes the second column's first property.
    TFormValue& columns = tree->Children[0]->FindProperty("Columns")->Value;
    columns.Elements[1][0].Value.Text = "Telephone";
    tree->Children[1]->Name = "NoteLabel";
    EXPECT_EQ(RewriteFormFile(original, *tree, "Contacts.lfm"),
              Replaced(original, {{"'Contacts'", "'Contact''s'"},
                                  {"'Telefone '", "'Telephone'"},
                                  {"object LabelNote:", "object NoteLabel:"}}));
}

TEST(FormFileTest, RewriteOfOtherLayouts) {
    struct TCase {
        const char* name;
        std::string text;
        // Edits the tree between reading and rewriting. The rewriter gets the old text and the
        // changed tree, nothing else, so it has to find out by itself what was edited.
        std::function<void(TFormObject&)> change;
        std::string expected;
    } const cases[] = {
        {"line ends CR LF, trailing blanks",
         "object F: TF  \r\n  Caption = 'Helo'\r\n  Hint = 'x' \r\nend\r\n",
         [](TFormObject& f) { f.FindProperty("Caption")->Value.Text = "Hello"; },
         "object F: TF  \r\n  Caption = 'Hello'\r\n  Hint = 'x' \r\nend\r\n"},
        {"a string continued over lines becomes one literal",
         "object F: TF\n  Caption = 'ab' +\n    'cd'  \n  Tag = 1\nend\n",
         [](TFormObject& f) { f.FindProperty("Caption")->Value.Text = "abce"; },
         "object F: TF\n  Caption = 'abce'  \n  Tag = 1\nend\n"},
        {"one line of a list",
         "object F: TF\n  Lines.Strings = (\n    'one'   \n    'tow'\n  )\nend\n",
         [](TFormObject& f) { f.FindProperty("Lines.Strings")->Value.Items[1].Text = "two"; },
         "object F: TF\n  Lines.Strings = (\n    'one'   \n    'two'\n  )\nend\n"},
        {"a list of another length is written at its indentation",
         "object F: TF\n    Lines.Strings = ( 'one' )  \nend\n",
         [](TFormObject& f) {
             // The list grows from one item to two, so it is written whole: the items two blanks
             // deeper than the property's 4, the bracket closed behind the last. The blanks after
             // the old bracket stay.
             f.FindProperty("Lines.Strings")->Value.Items.push_back(TFormValue::String("two"));
         },
         "object F: TF\n    Lines.Strings = (\n      'one'\n      'two')  \nend\n"},
        {"a property added: the standard layout", "object F: TF\n  Left = 1   \nend\n",
         [](TFormObject& f) {
             // The added property has no place in the old text, so the whole file comes out in the
             // standard layout and the blanks after "Left = 1" are gone.
             f.Properties.push_back({"Caption", TFormValue::String("x")});
         },
         "object F: TF\n  Left = 1\n  Caption = 'x'\nend\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = ReadFormFile(c.text, "F.lfm");
        c.change(*tree);
        EXPECT_EQ(RewriteFormFile(c.text, *tree, "F.lfm"), c.expected);
    }
}

TEST(DesignerTest, Utf8FormTextsAreCodePageTextAndOnlyChangedCharactersAreWritten) {
    const std::string original = ContactsForm();
    TDesignForm form("Contacts.lfm", original);
    TDesignComponent* label = form.Root().Find("LabelNote");
    ASSERT_NE(label, nullptr);
    const TCodePage& cp = TCodePage::Active();
    EXPECT_EQ(label->FindProp("Caption")->Value, cp.FromUtf8("Straße and café notes"));
    // Characters the code page lacks are shown as "?" but kept in the file.
    TDesignProp* hint = label->FindProp("Hint");
    EXPECT_EQ(hint->Value, "Shown in the ?? office");
    EXPECT_TRUE(label->SetProp(*hint, "Shown in the ?? offices"));
    EXPECT_TRUE(label->SetProp(*label->FindProp("Caption"), cp.FromUtf8("Straße and café note")));
    const std::string saved = form.FileBytes();
    EXPECT_EQ(saved, Replaced(original, {{"office'", "offices'"}, {"café notes", "café note"}}));
    EXPECT_TRUE(IsValidUtf8(saved));

    // Later changes are made against what was saved.
    form.Saved(saved);
    EXPECT_TRUE(label->SetProp(*hint, "Shown"));
    EXPECT_EQ(form.FileBytes(), Replaced(saved, {{"'Shown in the 日本 offices'", "'Shown'"}}));
}

TEST(DesignerTest, ByteOrderMarkAndCodePageFormsStayAsTheyAre) {
    // E9 followed by a blank is no valid UTF-8, so the form is taken as code page text and shown
    // byte for byte.
    const std::string cp1252 = "object F: TF\n  Caption = 'caf\xE9 '\nend\n";
    TDesignForm plain("F.dfm", cp1252);
    EXPECT_EQ(plain.Root().FindProp("Caption")->Value, "caf\xE9 ");
    EXPECT_EQ(plain.FileBytes(), cp1252);

    const std::string marked = "\xEF\xBB\xBFobject F: TF\n  Caption = 'caf\xC3\xA9s'\nend\n";
    TDesignForm utf8("F.lfm", marked);
    TDesignProp* caption = utf8.Root().FindProp("Caption");
    EXPECT_EQ(caption->Value, "caf\xE9s");
    // The value holds the accented letter as one byte, E9; the file gets C3 A9 for it again,
    // behind its byte order mark.
    EXPECT_TRUE(utf8.Root().SetProp(*caption, "caf\xE9"));
    EXPECT_EQ(utf8.FileBytes(), "\xEF\xBB\xBFobject F: TF\n  Caption = 'caf\xC3\xA9'\nend\n");
}

TEST(DesignerTest, PropertiesTakeKindsObjectsAndListsFromTheFile) {
    TDesignForm form("Unit1.lfm", ReadFormFile(kForm, "Unit1.lfm"));
    TDesignComponent& root = form.Root();
    EXPECT_EQ(root.Name(), "Form1");
    // Name is not among the properties written in the file; it comes from the object's header and
    // stands first.
    EXPECT_EQ(root.Props[0].Name, "Name");
    // The kinds follow from how a value is written: a number, a quoted string, a bare word. Font
    // is a class property because the file has the dotted Font.Style.
    EXPECT_EQ(root.FindProp("Left")->Kind, TTypeKind::tkInteger);
    EXPECT_EQ(root.FindProp("Caption")->Kind, TTypeKind::tkLString);
    EXPECT_EQ(root.FindProp("Color")->Kind, TTypeKind::tkEnumeration);
    EXPECT_EQ(root.FindProp("Font")->Kind, TTypeKind::tkClass);

    TDesignComponent* button = root.Find("Button1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Owner(), &root);
    TDesignProp* font = button->FindProp("Font");
    ASSERT_TRUE(font && font->Object);
    EXPECT_EQ(font->Object->ClassName, "TFont");
    EXPECT_EQ(font->Object->FindProp("Name")->Value, "Tahoma");

    TDesignComponent* memo = root.Find("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Owner(), &root); // the form owns every component
    lexmend::ide::TStrings* lines = memo->FindProp("Lines")->Object->Handle().AsStrings();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(memo->FindProp("Lines")->Object->ClassName, "TMemoStrings");
    EXPECT_EQ(lines->Text(), "first lyne\r\nsecond\r\n");

    // Changes go into the file's tree.
    lines->SetText("first line\r\nsecond\r\nthird");
    EXPECT_TRUE(button->SetProp(*button->FindProp("Caption"), "Click me"));
    EXPECT_FALSE(button->SetProp(*button->FindProp("Font"), "x"));
    EXPECT_TRUE(form.Modified());
    const std::string out = WriteFormFile(form.Tree());
    EXPECT_NE(out.find("Caption = 'Click me'"), std::string::npos) << out;
    // The items stand at 8 blanks: Panel1 is at 2, Memo1 at 4 and Lines.Strings at 6. The text set
    // above has no final line break and still gives three items.
    EXPECT_NE(out.find("'first line'\n        'second'\n        'third')"), std::string::npos)
        << out;
}

} // namespace
} // namespace lexmend::host::ide
