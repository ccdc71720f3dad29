// The language server's protocol, driven by a client written here: framing,
// initialize and its position encodings, the lifecycle, errors, documents
// and their diagnostics, incremental changes, code actions and commands.
// The checker is a stand-in that stops at a few misspellings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/lsp/LspServer.h"
#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using host::lsp::TLspReader;
using host::lsp::TLspServer;
using host::lsp::TLspWriter;

// The table is built on the first call and shared by reference, so Check and Suggest agree on the
// words. "wrold" has six suggestions on purpose of the code action test: a limit of five has to
// drop "worldly".
const std::map<std::string, std::vector<std::string>>& Misspellings() {
    static const std::map<std::string, std::vector<std::string>> words = {
        {"wrold", {"world", "wold", "would", "wrong", "word", "worldly"}},
        {"welcom", {"welcome"}},
    };
    return words;
}

// Stops at every listed word of the text (ASCII letters make words).
class TListChecker : public host::TSourceChecker {
public:
    // Walks the text byte by byte and gives zero-based lines and columns counted in UTF-8 bytes.
    // It ignores the language and knows no directives, so which documents are checked and which
    // stops are dropped is settled outside it. Words match whole and case-sensitively.
    std::vector<host::TWordStop> Check(std::string_view text, host::TSourceLanguage) override {
        std::vector<host::TWordStop> stops;
        int line = 0, column = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\n') {
                ++line, ++i, column = 0;
                continue;
            }
            // The cast matters because std::isalpha is undefined for negative values, which the
            // bytes of non-ASCII text can be where char is signed. Such bytes count as separators,
            // each one column wide.
            if (!std::isalpha(static_cast<unsigned char>(c))) {
                ++i, ++column;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            const std::string word(text.substr(i, end - i));
            if (Misspellings().count(word)) {
                // The column is still that of the word's first byte here; it moves past the word
                // only afterwards.
                stops.push_back({word, line, column, {}, {}, {}});
            }
            column += static_cast<int>(end - i);
            i = end;
        }
        return stops;
    }
    // Takes suggestions in table order until the maximum is reached. An unlisted word, or a
    // maximum of zero or less, gives an empty list.
    std::vector<std::string> Suggest(std::string_view word, int maximum) override {
        auto it = Misspellings().find(std::string(word));
        std::vector<std::string> out;
        if (it != Misspellings().end()) {
            for (const std::string& s : it->second) {
                if (static_cast<int>(out.size()) < maximum) {
                    out.push_back(s);
                }
            }
        }
        return out;
    }
};

// The length counts the bytes of the body, not its characters; dump() writes UTF-8, so size() is
// the right number even for text with an emoji.
std::string Frame(const json& message) {
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json Request(int id, const std::string& method, json params = json::object()) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object; other
    // lists, such as two plain strings, become arrays. The tests below build their parameters on
    // this rule.
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}
// Without an id the message is a notification, to which JSON-RPC allows no answer.
json Notification(const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// The messages a server wrote, unframed (a frame that does not read fails
// the test).
std::vector<json> Unframe(const std::string& out) {
    std::vector<json> messages;
    std::size_t at = 0;
    // At the top of each turn, at stands on the first byte of a header, or at the end of the
    // output.
    while (at < out.size()) {
        const std::size_t end = out.find("\r\n\r\n", at);
        EXPECT_NE(end, std::string::npos);
        // EXPECT_NE only records the failure and goes on, so the loop must stop itself; otherwise
        // npos would be used as an offset.
        if (end == std::string::npos) {
            break;
        }
        const std::string header = out.substr(at, end - at);
        EXPECT_TRUE(header.starts_with("Content-Length: ")) << header;
        // 16 is the length of "Content-Length: ", so the number starts there.
        const std::size_t length = std::stoul(header.substr(16));
        // If the output ends early, substr returns what is left and the parse of the cut body
        // throws, which fails the test.
        messages.push_back(json::parse(out.substr(end + 4, length)));
        // Skips the four bytes of the blank line and the body: after a 17-byte header
        // "Content-Length: 2" at 0, the next frame starts at 17 + 4 + 2 = 23.
        at = end + 4 + length;
    }
    return messages;
}

// A client session: what it sends is all written before the server runs;
// the server runs to the end of it.
class TSession {
public:
    TSession& Send(const json& message) {
        input_ += Frame(message);
        return *this;
    }
    // Appends bytes without a frame, for broken headers and bodies that end too soon.
    TSession& Raw(const std::string& bytes) {
        input_ += bytes;
        return *this;
    }
    // Uses request id 1, so a test must give its own requests other ids for Answer to tell them
    // apart. An empty root leaves rootUri out altogether.
    TSession& Initialize(json capabilities = json::object(), std::string root = "") {
        json params = {{"capabilities", std::move(capabilities)}, {"processId", nullptr}};
        if (!root.empty()) {
            params["rootUri"] = host::lsp::UriOfPath(root);
        }
        Send(Request(1, "initialize", params));
        // Sent without waiting for the answer to initialize, since the whole input exists before
        // the server starts.
        return Send(Notification("initialized"));
    }
    TSession& Open(const std::string& uri, const std::string& text,
                   const std::string& language = "pascal") {
        return Send(Notification(
            "textDocument/didOpen",
            {{"textDocument",
              {{"uri", uri}, {"languageId", language}, {"version", 1}, {"text", text}}}}));
    }
    // Runs the server over the session; returns its exit status.
    int Run() {
        // When the text runs out the reader meets the end of its stream, which is how a session
        // without "exit" ends.
        std::istringstream in(input_);
        std::ostringstream out;
        TLspServer server(
            {}, [](const host::TCheckSettings&) { return std::make_unique<TListChecker>(); });
        TLspReader reader(in);
        TLspWriter writer(out);
        const int status = server.Run(reader, writer);
        // The query methods below read this list, so they give results only after Run.
        messages = Unframe(out.str());
        return status;
    }
    // The answer to request `id`.
    json Answer(int id) const {
        for (const json& m : messages) {
            // The contains check must come first: indexing a const json object with a missing key
            // is undefined, and notifications have no id.
            if (m.contains("id") && m["id"] == id) {
                return m;
            }
        }
        ADD_FAILURE() << "no answer to request " << id;
        // This is a null value, on which further lookups by key in the returned temporary yield
        // null, so a missing answer shows up as failed comparisons and not as a crash.
        return {};
    }
    // Each publishDiagnostics for `uri`, in order.
    std::vector<json> Published(const std::string& uri) const {
        std::vector<json> out;
        for (const json& m : messages) {
            // Answers carry no method, so value() supplies an empty one and the params are looked
            // at only in a publishDiagnostics.
            if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                m["params"]["uri"] == uri) {
                out.push_back(m["params"]["diagnostics"]);
            }
        }
        return out;
    }
    // Also finds errors whose id is null, which Answer cannot look up by number.
    std::vector<json> Errors() const {
        std::vector<json> out;
        for (const json& m : messages) {
            if (m.contains("error")) {
                out.push_back(m);
            }
        }
        return out;
    }
    std::vector<json> messages;

private:
    std::string input_;
};

// Builds a range within one line, with the end exclusive: "wrold" at column 6 is Range(0, 6, 11).
// The columns are in whatever encoding the session negotiated.
json Range(int line, int from, int to) {
    return {{"start", {{"line", line}, {"character", from}}},
            {"end", {{"line", line}, {"character", to}}}};
}

constexpr const char* kUri = "file:///nowhere/Unit1.pas";

TEST(LspProtocol, InitializeAnswersCapabilitiesAndNegotiatesThePositionEncoding) {
    struct TCase {
        json capabilities;
        std::string encoding;
    } cases[] = {
        {json::object(), "utf-16"},
        {{{"general", {{"positionEncodings", {"utf-16"}}}}}, "utf-16"},
        {{{"general", {{"positionEncodings", {"utf-32", "utf-8", "utf-16"}}}}}, "utf-8"},
    };
    // With no list offered the answer is UTF-16, the protocol's default. The last case offers
    // utf-32 first and still expects utf-8, so the server may not simply take the first entry.
    for (const TCase& c : cases) {
        TSession s;
        s.Initialize(c.capabilities);
        s.Run();
        const json caps = s.Answer(1)["result"]["capabilities"];
        EXPECT_EQ(caps["positionEncoding"], c.encoding) << c.capabilities;
        // In the protocol 2 means incremental sync: the client sends changed ranges, not the whole
        // text each time.
        EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
        EXPECT_EQ(caps["textDocumentSync"]["openClose"], true);
        EXPECT_EQ(caps["codeActionProvider"]["codeActionKinds"], json({"quickfix"}));
        EXPECT_EQ(caps["executeCommandProvider"]["commands"].size(), 4u);
    }
}

TEST(LspProtocol, LifecycleAndErrorsKeepTheServerRunning) {
    TSession s;
    s.Send(Request(7, "textDocument/codeAction")); // before initialize
    s.Initialize();
    // The length is right, nine bytes, so only the JSON is bad and the next frame can still be
    // found.
    s.Raw("Content-Length: 9\r\n\r\n{not json");                 // ParseError
    s.Raw("Content-Type: x\r\n\r\n");                            // no length: ParseError
    // Header names are matched without regard to case here; if the length were missed, this would
    // add a third ParseError to the two counted below.
    s.Raw("content-length: 2\r\nContent-Type: utf-8\r\n\r\n[]"); // empty batch
    s.Send(Request(2, "no/such/method"));
    s.Send(Notification("$/no/such/notification"));
    s.Send(Request(3, "textDocument/codeAction", {{"textDocument", 5}})); // bad params
    s.Send(Request(4, "initialize", {{"capabilities", json::object()}}));
    s.Send(Request(5, "shutdown"));
    s.Send(Request(6, "textDocument/codeAction"));
    s.Send(Notification("exit"));
    s.Send(Request(8, "shutdown")); // after exit: never read
    // Zero, because the shutdown request came before exit.
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Answer(7)["error"]["code"], -32002);
    EXPECT_EQ(s.Answer(2)["error"]["code"], -32601);
    EXPECT_EQ(s.Answer(3)["error"]["code"], -32602);
    EXPECT_EQ(s.Answer(4)["error"]["code"], -32600);
    EXPECT_TRUE(s.Answer(5)["result"].is_null());
    // Looking up a missing "result" would also give null, so its presence is checked separately.
    EXPECT_TRUE(s.Answer(5).contains("result"));
    EXPECT_EQ(s.Answer(6)["error"]["code"], -32600);
    int parseErrors = 0;
    for (const json& e : s.Errors()) {
        parseErrors += e["error"]["code"] == -32700;
        // No id can be read from a message that does not parse, so JSON-RPC answers it with a null
        // one.
        if (e["error"]["code"] == -32700) {
            EXPECT_TRUE(e["id"].is_null());
        }
    }
    EXPECT_EQ(parseErrors, 2);
    for (const json& m : s.messages) {
        EXPECT_NE(m.value("id", json()), json(8));
    }
}

TEST(LspProtocol, ExitWithoutShutdownOrALostClientEndsWithStatusOne) {
    TSession exitOnly;
    exitOnly.Initialize().Send(Notification("exit"));
    EXPECT_EQ(exitOnly.Run(), 1);
    TSession gone;
    // The header promises 100 bytes but the input ends after 11, as when the client dies in the
    // middle of a message.
    gone.Initialize().Raw("Content-Length: 100\r\n\r\n{\"jsonrpc\":");
    EXPECT_EQ(gone.Run(), 1);
}

TEST(LspProtocol, DiagnosticsNameTheWordAtItsRangeInTheNegotiatedEncoding) {
    // An emoji is two UTF-16 code units and four UTF-8 bytes; an e with an
    // acute one unit and two bytes.
    const std::string text = "const S = '\xF0\x9F\x98\x80 caf\xC3\xA9 wrold';\n";
    // The first 11 columns are "const S = '" and the rest are the emoji, a space, the accented
    // word and a space. That puts "wrold" at 19 in UTF-16 units and at 22 in UTF-8 bytes.
    struct TCase {
        json capabilities;
        int from;
    } cases[] = {
        {json::object(), 11 + 2 + 1 + 4 + 1},
        {{{"general", {{"positionEncodings", {"utf-8"}}}}}, 11 + 4 + 1 + 5 + 1},
    };
    for (const TCase& c : cases) {
        TSession s;
        s.Initialize(c.capabilities).Open(kUri, text);
        s.Run();
        const std::vector<json> published = s.Published(kUri);
        ASSERT_EQ(published.size(), 1u);
        ASSERT_EQ(published[0].size(), 1u);
        const json d = published[0][0];
        // The word is plain ASCII, so it is five units long in both encodings.
        EXPECT_EQ(d["range"], Range(0, c.from, c.from + 5));
        EXPECT_EQ(d["severity"], 3);
        EXPECT_EQ(d["source"], "lexmend");
        EXPECT_EQ(d["code"], "misspelled");
        EXPECT_EQ(d["message"], "misspelled \"wrold\"");
    }
}

TEST(LspProtocol, DocumentsAreCheckedByLanguageIdOrExtension) {
    struct TCase {
        std::string uri, language;
        std::size_t found;
    } cases[] = {
        {"file:///x/a.txt", "pascal", 1},
        {"file:///x/a.txt", "objectpascal", 1},
        {"file:///x/a.txt", "delphi", 1},
        {"file:///x/a.txt", "c", 1},
        {"file:///x/a.txt", "cpp", 1},
        {"file:///x/a.pas", "plaintext", 1},
        {"file:///x/a.hpp", "", 1},
        {"file:///x/a.txt", "plaintext", 0},
        {"untitled:Untitled-1", "markdown", 0},
        {"file:///x/a.md", "markdown", 0},
    };
    // Either sign is enough: "c" with a .txt name, or a .pas name with "plaintext".
    for (const TCase& c : cases) {
        TSession s;
        s.Initialize().Open(c.uri, "x = 'wrold';\n", c.language);
        s.Run();
        // Even a document that is not checked gets one publish, so "nothing found" is an empty
        // list and not silence.
        ASSERT_EQ(s.Published(c.uri).size(), 1u) << c.uri;
        EXPECT_EQ(s.Published(c.uri)[0].size(), c.found) << c.uri << " " << c.language;
    }
}

TEST(LspProtocol, IncrementalChangesMoveAndDropDiagnostics) {
    TSession s;
    s.Initialize().Open(kUri, "a := 'wrold';\r\nb := 'fine';\r\n");
    // Each range refers to the text as the earlier changes left it, so the order of the calls
    // below matters.
    auto change = [&](json range, const std::string& text, int version) {
        s.Send(Notification("textDocument/didChange",
                            {{"textDocument", {{"uri", kUri}, {"version", version}}},
                             {"contentChanges", {{{"range", range}, {"text", text}}}}}));
    };
    change(Range(0, 0, 0), "// one more line\n", 2); // wrold on line 1 now
    change(Range(2, 6, 10), "welcom", 3);            // 'fine' -> 'welcom'
    change(Range(1, 6, 11), "world", 4);             // wrold fixed
    // Column 13 is the end of the line, just before its "\r\n". The directive itself contains
    // "welcom", so that word and the one on the next line must both go.
    change(Range(1, 13, 13), " // lexmend: ignore welcom", 5); // a directive typed in
    // A change without a range replaces everything, the directive included, so "welcom" is
    // reported again.
    s.Send(Notification("textDocument/didChange",
                        {{"textDocument", {{"uri", kUri}, {"version", 6}}},
                         {"contentChanges", {{{"text", "welcom\n"}}}}})); // whole text
    s.Send(Notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}));
    s.Run();
    const std::vector<json> p = s.Published(kUri);
    // One publish for the open, five for the changes and one for the close.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0][0]["range"], Range(0, 6, 11));
    EXPECT_EQ(p[1][0]["range"], Range(1, 6, 11));
    ASSERT_EQ(p[2].size(), 2u);
    EXPECT_EQ(p[2][1]["range"], Range(2, 6, 12));
    ASSERT_EQ(p[3].size(), 1u);
    EXPECT_EQ(p[3][0]["message"], "misspelled \"welcom\"");
    EXPECT_TRUE(p[4].empty()) << p[4];
    EXPECT_EQ(p[5][0]["range"], Range(0, 0, 6));
    EXPECT_TRUE(p[6].empty()); // closed
}

TEST(LspProtocol, CodeActionsOfferFiveSuggestionsAndTheThreeCommands) {
    TSession s;
    s.Initialize().Open(kUri, "x := 'wrold welcom';\n");
    // An empty range at column 8 is a caret inside "wrold", which covers 6 to 11. The context
    // lists no diagnostics, so the server has to find the word from its own state.
    s.Send(Request(2, "textDocument/codeAction",
                   {{"textDocument", {{"uri", kUri}}},
                    {"range", Range(0, 8, 8)},
                    {"context", {{"diagnostics", json::array()}}}}));
    s.Send(Request(3, "textDocument/codeAction",
                   {{"textDocument", {{"uri", kUri}}},
                    {"range", Range(0, 0, 2)},
                    {"context", {{"diagnostics", json::array()}}}}));
    s.Run();
    const json actions = s.Answer(2)["result"];
    // A fatal check, because indexing a const array past its end below would be undefined.
    ASSERT_EQ(actions.size(), 5u + 3u);
    const char* expected[] = {"world", "wold", "would", "wrong", "word"};
    for (int i = 0; i < 5; ++i) {
        const json& a = actions[static_cast<std::size_t>(i)];
        EXPECT_EQ(a["kind"], "quickfix");
        EXPECT_EQ(a["title"], std::string("Change to \"") + expected[i] + "\"");
        // The key may be absent, which counts as false; only the first suggestion is preferred.
        EXPECT_EQ(a.value("isPreferred", false), i == 0);
        const json edit = a["edit"]["changes"][kUri][0];
        EXPECT_EQ(edit["range"], Range(0, 6, 11));
        EXPECT_EQ(edit["newText"], expected[i]);
        // After its edit the client runs the command that learns the choice.
        EXPECT_EQ(a["command"]["command"], host::lsp::kLearnCommand);
        EXPECT_EQ(a["command"]["arguments"], json({"wrold", expected[i]}));
    }
    EXPECT_EQ(actions[5]["title"], "Add \"wrold\" to the project words");
    EXPECT_EQ(actions[6]["title"], "Add \"wrold\" to my dictionary");
    EXPECT_EQ(actions[7]["title"], "Ignore \"wrold\" in this session");
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(actions[static_cast<std::size_t>(i)]["command"]["arguments"],
                  json({"wrold", kUri}));
    }
    // Columns 0 to 2 touch no misspelled word.
    EXPECT_TRUE(s.Answer(3)["result"].empty());
}

TEST(LspProtocol, IgnoreInTheSessionRepublishesEveryOpenDocument) {
    TSession s;
    s.Initialize().Open(kUri, "x := 'wrold welcom';\n").Open("file:///n/b.cpp", "\"wrold\"", "cpp");
    // The arguments name only the Pascal document, yet the C++ one must be published again too.
    s.Send(Request(2, "workspace/executeCommand",
                   {{"command", host::lsp::kIgnoreCommand}, {"arguments", {"wrold", kUri}}}));
    s.Send(Request(3, "workspace/executeCommand",
                   {{"command", "lexmend.none"}, {"arguments", {"wrold"}}}));
    s.Send(Request(4, "workspace/executeCommand", {{"command", host::lsp::kIgnoreCommand}}));
    s.Run();
    EXPECT_TRUE(s.Answer(2)["result"].is_null());
    // An unknown command and a known one without arguments are both answered as invalid params.
    // Neither publishes anything, as the counts of two below show.
    EXPECT_EQ(s.Answer(3)["error"]["code"], -32602);
    EXPECT_EQ(s.Answer(4)["error"]["code"], -32602);
    ASSERT_EQ(s.Published(kUri).size(), 2u);
    // "welcom" is still reported, since only "wrold" was ignored.
    EXPECT_EQ(s.Published(kUri)[1].size(), 1u);
    ASSERT_EQ(s.Published("file:///n/b.cpp").size(), 2u);
    EXPECT_TRUE(s.Published("file:///n/b.cpp")[1].empty());
}

TEST(LspProtocol, AddToTheProjectWordsWritesTheFirstListOrMakesOne) {
    for (const bool hasList : {false, true}) {
        TTempDir dir;
        const fs::path root = dir.Path();
        fs::create_directory(root / ".git");
        if (hasList) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the server runs.
            std::ofstream(root / ".lexmend.ini") << "[lexmend]\nwords = names.txt other.txt\n";
            // There is no final newline, so the new word must not be glued on as "Zorkwrold"; the
            // line has to be ended first.
            std::ofstream(root / "names.txt") << "Zork";
            std::ofstream(root / "other.txt") << "";
        }
        // The src directory is never created: the text of the document comes from didOpen, not
        // from the disk.
        const std::string uri = host::lsp::UriOfPath((root / "src" / "U.pas").string());
        TSession s;
        // The empty braces make a null json, not an empty object, so this session also initializes
        // with null capabilities.
        s.Initialize({}, root.string()).Open(uri, "x := 'wrold';\n");
        s.Send(
            Request(2, "workspace/executeCommand",
                    {{"command", host::lsp::kAddToProjectCommand}, {"arguments", {"wrold", uri}}}));
        s.Run();
        EXPECT_TRUE(s.Answer(2).contains("result")) << s.Answer(2);
        ASSERT_EQ(s.Published(uri).size(), 2u);
        EXPECT_EQ(s.Published(uri)[0].size(), 1u);
        EXPECT_TRUE(s.Published(uri)[1].empty());
        if (hasList) {
            EXPECT_EQ(Slurp((root / "names.txt").string()), "Zork\nwrold\n");
            EXPECT_EQ(Slurp((root / "other.txt").string()), "");
        } else {
            // Without a project file one is created, with a key that names the new word list.
            EXPECT_EQ(Slurp((root / ".lexmend.ini").string()),
                      "[lexmend]\nwords = .lexmend-words.txt\n");
            EXPECT_EQ(Slurp((root / ".lexmend-words.txt").string()), "wrold\n");
        }
    }
}

TEST(LspProtocol, AProjectFileWithoutWordsGetsTheKeyInItsSection) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    std::ofstream(root / ".lexmend.ini")
        << "# ours\n[lexmend]\ncomments = true\n\n[corrections]\nteh = the\n";
    const std::string uri = host::lsp::UriOfPath((root / "U.pas").string());
    TSession s;
    s.Initialize({}, root.string()).Open(uri, "x := 'wrold';\n");
    s.Send(Request(2, "workspace/executeCommand",
                   {{"command", host::lsp::kAddToProjectCommand}, {"arguments", {"wrold", uri}}}));
    s.Run();
    // The key goes right below the [lexmend] header. Appended at the end of the file it would land
    // in [corrections]. The comment, the other key and the blank line stay as they were.
    EXPECT_EQ(Slurp((root / ".lexmend.ini").string()),
              "# ours\n[lexmend]\nwords = .lexmend-words.txt\ncomments = true\n\n[corrections]\n"
              "teh = the\n");
    EXPECT_TRUE(s.Published(uri).back().empty());
}

TEST(LspProtocol, AddToMyDictionaryFailsWithAnErrorAnswerWhenItCannot) {
    TSession s;
    s.Initialize().Open(kUri, "x := 'wrold';\n");
    s.Send(Request(2, "workspace/executeCommand",
                   {{"command", host::lsp::kAddToDictionaryCommand}, {"arguments", {"wrold"}}}));
    // A request after the failing one shows that the server goes on answering.
    s.Send(Request(3, "shutdown"));
    s.Run();
    EXPECT_EQ(s.Answer(2)["error"]["code"], -32803);
    EXPECT_TRUE(s.Answer(3).contains("result"));
}

} // namespace
} // namespace lexmend::test
