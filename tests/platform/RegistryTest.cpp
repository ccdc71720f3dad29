/*
 * Checks a registry kept as text, one REGEDIT4 file for each root key. Tests open a key on a
 * TRegistry, write values, and then read either the file itself or a second object; no save call
 * is needed, since each write reaches the file. A TTempRegistry gives nearly every test a store of
 * its own. Forked children stand in for other processes, and one test drives the parser and
 * serializer directly, without a store.
 */
#include "platform/Registry.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/RegistryTree.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

std::vector<std::string> Items(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// Returns the raw file of one root. "<missing>" tells a file that was never created from an empty
// one. Any root but HKEY_CURRENT_USER is taken to be the machine root.
std::string StoreText(HKEY root = HKEY_CURRENT_USER) {
    const std::string name =
        root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER.reg" : "HKEY_LOCAL_MACHINE.reg";
    return ReadFileToString(JoinPath(TRegistry::StoreFolder(), name)).value_or("<missing>");
}

TEST(Registry, StoreFolderFollowsTheEnvironment) {
    test::TTempDir dir;
    ::unsetenv("LEXMEND_REGISTRY_DIR");
    // The store's own variable was removed first, because it takes precedence over this one, as
    // the second half shows.
    test::TScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    EXPECT_EQ(TRegistry::StoreFolder(), dir.Path() + "/lexmend");
    test::TScopedEnv store("LEXMEND_REGISTRY_DIR", dir.File("store"));
    // The folder is worked out again on each call, so the change of environment shows at once.
    EXPECT_EQ(TRegistry::StoreFolder(), dir.File("store"));
}

TEST(Registry, RoundTripsValuesInCreationOrderAndWritesRegedit4) {
    test::TTempRegistry store;
    {
        // This object is gone at the end of the block, so the checks further down use a fresh one.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vantorel\\Lexmend", true));
        reg.WriteString("Zeta", "last letter");
        reg.WriteInteger("count", 42);
        reg.WriteString("Path", "C:\\dir \"quoted\"");
        reg.WriteInteger("negative", -2);
        reg.WriteBool("flag", true);
        reg.WriteString("", "default");
        reg.WriteString("lines", "one\r\ntwo");
        reg.WriteString("high", "\xE9t\xE9");
        reg.WriteString("empty", "");
        reg.WriteString("ZETA", "replaced"); // same name: keeps place and spelling
    }
    // Each parent key gets a header of its own, even without values. The value with an empty name
    // is written as "@", and -2 as its 32-bit pattern fffffffe. Backslashes, quotes and line ends
    // are escaped, but bytes beyond ASCII are stored as they are.
    EXPECT_EQ(StoreText(), "REGEDIT4\n\n"
                           "[HKEY_CURRENT_USER\\Software]\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Vantorel]\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Vantorel\\Lexmend]\n"
                           "\"Zeta\"=\"replaced\"\n"
                           "\"count\"=dword:0000002a\n"
                           "\"Path\"=\"C:\\\\dir \\\"quoted\\\"\"\n"
                           "\"negative\"=dword:fffffffe\n"
                           "\"flag\"=dword:00000001\n"
                           "@=\"default\"\n"
                           "\"lines\"=\"one\\r\\ntwo\"\n"
                           "\"high\"=\"\xE9t\xE9\"\n"
                           "\"empty\"=\"\"\n\n");

    TRegistry reg;
    // The path has no leading backslash and other capitals, yet it names the same key.
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\VANTOREL\\lexmend"));
    TStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"Zeta", "count", "Path", "negative", "flag",
                                                      "", "lines", "high", "empty"}));
    EXPECT_EQ(reg.ReadString("zeta"), "replaced");
    EXPECT_EQ(reg.ReadString("path"), "C:\\dir \"quoted\"");
    EXPECT_EQ(reg.ReadString(""), "default");
    EXPECT_EQ(reg.ReadString("lines"), "one\r\ntwo");
    EXPECT_EQ(reg.ReadString("high"), "\xE9t\xE9");
    EXPECT_EQ(reg.ReadInteger("COUNT"), 42);
    EXPECT_EQ(reg.ReadInteger("negative"), -2);
    EXPECT_TRUE(reg.ReadBool("flag"));
    EXPECT_EQ(reg.GetDataType("count"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("empty"), TRegDataType::rdString);
    EXPECT_EQ(reg.GetDataType("missing"), TRegDataType::rdUnknown);
    EXPECT_TRUE(reg.ValueExists("empty"));
    EXPECT_FALSE(reg.ValueExists("missing"));
    // A missing value is handled in three ways: ReadString gives "", TryReadInteger gives nullopt
    // and ReadInteger throws. A value of the wrong type is never converted: ReadString throws on a
    // number.
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_EQ(reg.TryReadInteger("missing"), std::nullopt);
    EXPECT_EQ(reg.TryReadInteger("Path"), std::nullopt);
    EXPECT_THROW(reg.ReadInteger("missing"), Exception);
    EXPECT_THROW(reg.ReadInteger("Path"), Exception);
    EXPECT_THROW(reg.ReadString("count"), Exception);
    // Read only: writes are refused and nothing changes.
    EXPECT_THROW(reg.WriteString("x", "y"), Exception);
    // Unlike a write, a refused deletion reports false and does not throw.
    EXPECT_FALSE(reg.DeleteValue("count"));
    EXPECT_TRUE(reg.ValueExists("count"));
}

TEST(Registry, KeysOpenCreateEnumerateAndDelete) {
    test::TTempRegistry store;
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software"));
    EXPECT_EQ(StoreText(), "<missing>");                // looking creates nothing
    EXPECT_THROW(reg.WriteString("x", "y"), Exception); // no key open

    ASSERT_TRUE(reg.OpenKey("Software\\App", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\App");
    ASSERT_TRUE(reg.OpenKey("Spelling", true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\App\\Spelling");
    reg.WriteString("Lang", "1033");
    // CreateKey makes missing parents too, and leaves the open key where it was: the relative
    // KeyExists below still starts from Spelling.
    EXPECT_TRUE(reg.CreateKey("Sub\\Deep"));
    EXPECT_TRUE(reg.CreateKey("\\Software\\App\\Options"));
    EXPECT_TRUE(reg.CreateKey("\\Software\\App\\Beta"));
    EXPECT_TRUE(reg.KeyExists("sub\\DEEP"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\app"));

    ASSERT_TRUE(reg.OpenKey("\\Software\\App", false));
    TStringList keys;
    reg.GetKeyNames(keys);
    // Keys come in order of creation, so Options stands before Beta.
    EXPECT_EQ(Items(keys), (std::vector<std::string>{"Spelling", "Options", "Beta"}));

    // Deleting a key takes its values and subkeys; the sibling stays.
    EXPECT_TRUE(reg.DeleteKey("SPELLING"));
    EXPECT_FALSE(reg.DeleteKey("Spelling"));
    EXPECT_FALSE(reg.KeyExists("Spelling\\Sub\\Deep"));
    // Creating the key again must not bring back its old content, and it now comes last in the
    // order.
    ASSERT_TRUE(reg.OpenKey("Spelling", true));
    EXPECT_FALSE(reg.ValueExists("Lang"));
    reg.GetKeyNames(keys);
    EXPECT_TRUE(keys.Empty());
    ASSERT_TRUE(reg.OpenKey("\\Software\\App", false));
    reg.GetKeyNames(keys);
    EXPECT_EQ(Items(keys), (std::vector<std::string>{"Options", "Beta", "Spelling"}));

    reg.WriteInteger("v", 1);
    EXPECT_TRUE(reg.DeleteValue("V"));
    EXPECT_FALSE(reg.DeleteValue("V"));
    // The root itself cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey("\\"));

    // The two roots are separate files.
    TRegistry machine(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("\\Software\\App"));
    ASSERT_TRUE(machine.OpenKey("\\Software\\App", true));
    machine.WriteString("Where", "machine");
    EXPECT_NE(StoreText(HKEY_LOCAL_MACHINE)
                  .find("[HKEY_LOCAL_MACHINE\\Software\\App]\n"
                        "\"Where\"=\"machine\"\n"),
              std::string::npos);
    // This object has the same path open under the other root, so a value shared between the roots
    // would show here.
    EXPECT_FALSE(reg.ValueExists("Where"));
    // Changing the root closes the open key, because its path belonged to the old root. Relative
    // paths then start from the new one.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_TRUE(reg.KeyExists("Software\\App"));
}

TEST(Registry, ReadsHandWrittenFilesAndKeepsWhatItDoesNotUse) {
    test::TTempRegistry store;
    // The file starts with a UTF-8 byte order mark, uses CRLF, and has a comment and a hex value
    // that runs over two lines.
    WriteFileAtomic(JoinPath(store.Path(), "HKEY_CURRENT_USER.reg"),
                    "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
                    "; exported by hand\r\n"
                    "[HKEY_CURRENT_USER\\Software\\App]\r\n"
                    "\"Name\"=\"value\"\r\n"
                    "\"Blob\"=hex:01,02,\\\r\n"
                    "  03\r\n"
                    "\"Num\"=dword:FFFFFFFF\r\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\App", false));
    EXPECT_EQ(reg.ReadString("name"), "value");
    EXPECT_EQ(reg.ReadInteger("num"), -1);
    // A kind of value that cannot be read still exists and is listed as unknown.
    EXPECT_EQ(reg.GetDataType("Blob"), TRegDataType::rdUnknown);
    EXPECT_TRUE(reg.ValueExists("Blob"));
    reg.WriteString("Added", "yes");
    // One write saves the whole tree in the usual form: mark and comment are gone, lines end in
    // LF, the parent key has its header and the number is in lower case. The hex value keeps its
    // text, including the line break.
    EXPECT_EQ(StoreText(), "REGEDIT4\n\n"
                           "[HKEY_CURRENT_USER\\Software]\n\n"
                           "[HKEY_CURRENT_USER\\Software\\App]\n"
                           "\"Name\"=\"value\"\n"
                           "\"Blob\"=hex:01,02,\\\n  03\n"
                           "\"Num\"=dword:ffffffff\n"
                           "\"Added\"=\"yes\"\n\n");
}

TEST(Registry, DanglingContinuationAtTheEndSwallowsNothingOnSave) {
    test::TTempRegistry store;
    // The last line redefines the first value, so that value is written
    // before the others.
    WriteFileAtomic(JoinPath(store.Path(), "HKEY_CURRENT_USER.reg"),
                    "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n\"x\"=hex:01,\\");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("A", false));
    // This write saves all values. If the last backslash were saved as it stands, the line of "y"
    // would be read as a continuation of "x" and "y" would be lost.
    reg.WriteString("z", "3");
    TRegistry again;
    ASSERT_TRUE(again.OpenKeyReadOnly("A"));
    TStringList names;
    again.GetValueNames(names);
    // Redefining "x" on the last line changed its value but not its place.
    EXPECT_EQ(Items(names), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(again.ReadString("y"), "2");
    EXPECT_EQ(again.GetDataType("x"), TRegDataType::rdUnknown);
}

// What a store file reads to is written the same way every time: a text
// written once reads back to that same text.
TEST(Registry, WrittenStoreIsStableAfterOneRoundTrip) {
    // The texts put blanks, tabs and carriage returns around the closing backslash, end in the
    // middle of a continued value, or continue with a line that looks like a key header. The last
    // one mixes escapes, a doubled backslash in a key path and a short number.
    const char* texts[] = {
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01\r\t\\",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01\r\\\r\n  02\r\\",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n  \\\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n\t\\ \t\r",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=hex(2):41,\\\r\n  [HKEY_CURRENT_USER\\B]\r\n",
        "REGEDIT4\n[HKEY_CURRENT_USER]\n@=\"\\q\\\\\\r\"\n[hkey_current_user\\a\\\\b]\n\"\"=dword:1\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        registry::TRegKey tree, again;
        int badLine = 0;
        ASSERT_TRUE(registry::Parse(text, HKEY_CURRENT_USER, tree, badLine)) << badLine;
        const std::string written = registry::Serialize(tree, HKEY_CURRENT_USER);
        ASSERT_TRUE(registry::Parse(written, HKEY_CURRENT_USER, again, badLine)) << badLine;
        // The first output is compared with the second, not with the input, since the input need
        // not be in the form that Serialize writes.
        EXPECT_EQ(registry::Serialize(again, HKEY_CURRENT_USER), written);
    }
}

TEST(Registry, DamagedFileReadsEmptyAndIsNeverOverwritten) {
    // The faults are, in order: a wrong first line, a value before any key, a name without its
    // closing quote, nine hex digits where 32 bits hold eight, a key of the other root, and text
    // after a closing quote.
    const char* damaged[] = {
        "not a registry file\n",
        "REGEDIT4\n\"orphan\"=\"value before any key\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"unterminated=\"x\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"n\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"n\"=\"x\" trailing\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        test::TTempRegistry store;
        const std::string path = JoinPath(store.Path(), "HKEY_CURRENT_USER.reg");
        WriteFileAtomic(path, text);
        TRegistry reg;
        // Lookups treat the file as empty. Opening with creation has to throw instead, because the
        // save that follows would replace content that could not be read.
        EXPECT_FALSE(reg.KeyExists("A"));
        EXPECT_FALSE(reg.OpenKey("A", false));
        try {
            reg.OpenKey("A", true);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            const std::string message = e.what();
            // The message must name the file, on a single line.
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
        EXPECT_EQ(ReadFileToString(path), text);
    }
}

TEST(Registry, BlankFileIsAnEmptyStore) {
    // A file with nothing but blanks, line ends or a byte order mark is accepted without the
    // REGEDIT4 line, unlike the damaged ones.
    for (const char* text : {"", "\n\n", " \t\r\n", "\xEF\xBB\xBF\r\n"}) {
        // PrintToString shows control characters as escapes, so the failing text can be told apart
        // in the output.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        test::TTempRegistry store;
        WriteFileAtomic(JoinPath(store.Path(), "HKEY_CURRENT_USER.reg"), text);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("A", true));
        reg.WriteInteger("n", 1);
        EXPECT_EQ(StoreText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"n\"=dword:00000001\n\n");
    }
}

TEST(Registry, FailedSaveLeavesTheOldFileIntact) {
    test::TTempRegistry store;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\App", true));
    reg.WriteString("kept", "old value");
    const std::string before = StoreText();
    // A file size limit makes the temporary file too short; it binds root too.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring the signal turns the limit into a failed write; otherwise it would end the
        // child before anything could be caught.
        std::signal(SIGXFSZ, SIG_IGN);
        // 16 bytes do not even hold the first line and a key header, so no complete file can be
        // written.
        rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            // The child uses the object it inherited through fork, with the key still open.
            reg.WriteString("new", std::string(4096, 'x'));
        } catch (const Exception&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(StoreText(), before);
    // Neither a temporary file nor a lock file may stay behind in the store folder.
    EXPECT_EQ(FindFiles(store.Path(), "*"), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
    EXPECT_EQ(reg.ReadString("kept"), "old value");
    EXPECT_FALSE(reg.ValueExists("new"));
}

TEST(Registry, ConcurrentWritersBothKeepTheirValues) {
    test::TTempRegistry store;
    // Each write saves the whole file, so a process that saved from an older copy would erase what
    // the other had just added. Loading, changing and saving must therefore happen as one step
    // between processes.
    constexpr int kWrites = 50;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            int failures = 0;
            // An exception must not get out of this block, or the child would go on running the
            // parent's test code.
            try {
                TRegistry reg;
                // The result needs no check: without an open key the first write throws and the
                // child exits with 1.
                reg.OpenKey("Software\\Shared", true);
                for (int i = 0; i < kWrites; ++i) {
                    reg.WriteInteger("w" + std::to_string(w) + "_" + std::to_string(i), i);
                }
            } catch (const std::exception&) {
                failures = 1;
            }
            ::_exit(failures);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Shared"));
    TStringList names;
    reg.GetValueNames(names);
    // The names w0_0 to w1_49 are all different, so 100 values are expected, and each lost update
    // would lower the count.
    EXPECT_EQ(names.Count(), 2 * kWrites);
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(reg.TryReadInteger("w" + std::to_string(w) + "_" + std::to_string(i)), i);
        }
    }
}

} // namespace
} // namespace lexmend
