// The lexmend program's language server as an editor starts it: a process
// spoken to over its pipes, with the real checker. Its diagnostics are the
// words check --user-settings reports; a code action carries a suggestion;
// a unit edited line by line gets what a check of its whole text gets; a
// 50 MB document, a 10 MB line and invalid UTF-8 leave it serving.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/lsp/LspServer.h"
#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// `lexmend lsp` with its standard input and output on pipes of ours.
class TServerProcess {
public:
    TServerProcess() {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execl(LEXMEND_PROGRAM, LEXMEND_PROGRAM, "lsp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~TServerProcess() {
        CloseInput();
        if (from_ >= 0) {
            ::close(from_);
        }
        if (pid_ > 0 && Wait(std::chrono::seconds(20)) == -2) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void Raw(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(to_, bytes.data() + at, bytes.size() - at);
            if (n <= 0) {
                ADD_FAILURE() << "the server stopped reading";
                return;
            }
            at += static_cast<std::size_t>(n);
        }
    }
    void Send(const json& message) {
        const std::string body = message.dump();
        Raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void Notify(const std::string& method, json params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    int Request(const std::string& method, json params) {
        Send(
            {{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", std::move(params)}});
        return id_;
    }
    void CloseInput() {
        if (to_ >= 0) {
            ::close(to_);
            to_ = -1;
        }
    }

    // The next message, or nothing when none comes before the deadline.
    std::optional<json> Read(Clock::time_point deadline) {
        for (;;) {
            const std::size_t end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t length = std::stoul(buffer_.substr(16, end - 16));
                if (buffer_.size() >= end + 4 + length) {
                    json message = json::parse(buffer_.substr(end + 4, length));
                    buffer_.erase(0, end + 4 + length);
                    return message;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{from_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[65536];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Reads until a message `match` takes; fails the test after `seconds`.
    json WaitFor(const std::function<bool(const json&)>& match, int seconds = 60) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        while (std::optional<json> m = Read(deadline)) {
            seen.push_back(*m);
            if (match(*m)) {
                return *m;
            }
        }
        ADD_FAILURE() << "no such message within " << seconds << " s";
        return {};
    }
    json Answer(int id, int seconds = 60) {
        return WaitFor([id](const json& m) { return m.value("id", json()) == id; }, seconds);
    }
    json Diagnostics(const std::string& uri, int seconds = 60) {
        return WaitFor(
            [&](const json& m) {
                return m.value("method", "") == "textDocument/publishDiagnostics" &&
                       m["params"]["uri"] == uri;
            },
            seconds)["params"]["diagnostics"];
    }
    // The diagnostics last published for `uri` among the messages read.
    json Published(const std::string& uri) const {
        json last;
        for (const json& m : seen) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                m["params"]["uri"] == uri) {
                last = m["params"]["diagnostics"];
            }
        }
        return last;
    }
    // The exit status once the server ends (-2 when it does not in time).
    int Wait(std::chrono::seconds within) {
        const auto deadline = Clock::now() + within;
        int status = 0;
        while (Clock::now() < deadline) {
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -2;
    }

    void Initialize(const std::string& root) {
        const int id = Request("initialize", {{"processId", nullptr},
                                              {"rootUri", host::lsp::UriOfPath(root)},
                                              {"capabilities", json::object()}});
        EXPECT_TRUE(Answer(id).contains("result"));
        Notify("initialized", json::object());
    }
    void Open(const std::string& uri, const std::string& text, const std::string& language) {
        Notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", language}, {"version", 1}, {"text", text}}}});
    }

    std::vector<json> seen;

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int id_ = 0;
    std::string buffer_;
};

json Position(int line, int character) {
    return {{"line", line}, {"character", character}};
}

// (line, start, end, word) of each diagnostic, in order.
std::vector<std::tuple<int, int, int, std::string>> Found(const json& diagnostics) {
    std::vector<std::tuple<int, int, int, std::string>> out;
    for (const json& d : diagnostics) {
        out.emplace_back(
            d["range"]["start"]["line"].get<int>(), d["range"]["start"]["character"].get<int>(),
            d["range"]["end"]["character"].get<int>(), d["data"]["word"].get<std::string>());
    }
    return out;
}

TEST(LspOverPipes, DiagnosticsAreTheWordsCheckReportsAndAnActionCarriesASuggestion) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    std::ofstream(root / ".lexmend.ini") << "[lexmend]\nwords = names.txt\n";
    std::ofstream(root / "names.txt") << "Zorblat\n";
    const std::string unit = "unit Greeting;\n\ninterface\n\nconst\n"
                             "  Hello = 'Helo wrold, said Zorblat';\n"
                             "  // a coment is not checked by default\n"
                             "  Other = 'The tomorow of FileName'; // lexmend: ignore tomorow\n"
                             "  Third = 'recieve it';\n\nimplementation\n\nend.\n";
    const fs::path path = root / "Greeting.pas";
    std::ofstream(path) << unit;

    const TRun check =
        RunProgram("check --user-settings --no-suggestions --format json " + Quote(path.string()));
    ASSERT_EQ(check.Status, 1) << check.Err;
    std::set<std::tuple<int, int, std::string>> expected;
    for (const json& f : json::parse(check.Out)) {
        expected.emplace(f["line"].get<int>() - 1, f["column"].get<int>() - 1,
                         f["word"].get<std::string>());
    }
    ASSERT_FALSE(expected.empty());

    TServerProcess server;
    server.Initialize(root.string());
    const std::string uri = host::lsp::UriOfPath(path.string());
    server.Open(uri, unit, "pascal");
    const json diagnostics = server.Diagnostics(uri);
    std::set<std::tuple<int, int, std::string>> got;
    for (const auto& [line, start, end, word] : Found(diagnostics)) {
        got.emplace(line, start, word);
    }
    EXPECT_EQ(got, expected);

    json wrold;
    for (const json& d : diagnostics) {
        if (d["data"]["word"] == "wrold") {
            wrold = d;
        }
    }
    ASSERT_FALSE(wrold.is_null()) << diagnostics;
    EXPECT_EQ(wrold["range"]["start"], Position(5, 16));
    EXPECT_EQ(wrold["source"], "lexmend");
    const int id = server.Request("textDocument/codeAction",
                                  {{"textDocument", {{"uri", uri}}},
                                   {"range", wrold["range"]},
                                   {"context", {{"diagnostics", json::array({wrold})}}}});
    const json actions = server.Answer(id)["result"];
    ASSERT_GE(actions.size(), 4u) << actions;
    EXPECT_EQ(actions[0]["title"], "Change to \"world\"");
    EXPECT_EQ(actions[0]["edit"]["changes"][uri][0]["newText"], "world");
    EXPECT_EQ(actions[0]["edit"]["changes"][uri][0]["range"], wrold["range"]);

    EXPECT_TRUE(server.Answer(server.Request("shutdown", nullptr)).contains("result"));
    server.Notify("exit", nullptr);
    EXPECT_EQ(server.Wait(std::chrono::seconds(20)), 0);
}

// A text edit: the range's start and end (line, character) and the new text.
struct TEdit {
    int Line1, Char1, Line2, Char2;
    std::string Text;
};

json Change(const std::string& uri, int version, const TEdit& e) {
    json range = {{"start", Position(e.Line1, e.Char1)}, {"end", Position(e.Line2, e.Char2)}};
    json change = {{"range", std::move(range)}, {"text", e.Text}};
    return {{"textDocument", {{"uri", uri}, {"version", version}}},
            {"contentChanges", json::array({std::move(change)})}};
}

// The offset of a position in an ASCII text with LF line ends.
std::size_t OffsetOf(const std::string& text, int line, int character) {
    std::size_t at = 0;
    for (int l = 0; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string::npos) {
            return text.size();
        }
        ++at;
    }
    const std::size_t end = std::min(text.find('\n', at), text.size());
    return std::min(at + static_cast<std::size_t>(character), end);
}

TEST(LspOverPipes, AUnitEditedLineByLineGetsWhatACheckOfItsWholeTextGets) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    // Comments are checked, so that comments over several lines matter.
    std::ofstream(root / ".lexmend.ini") << "[lexmend]\ncomments = true\n";
    struct TCase {
        std::string name, language, text;
        std::vector<TEdit> edits;
    } cases[] = {
        {"Sample.pas",
         "pascal",
         "unit Sample;\n{ a comment with a mispeled word\n  over two lines with anothr }\nconst\n"
         "  A = 'first wrold';  // trailing coment\n  B = 'secnd line';\n(* starred\n"
         "   commnt *)\nprocedure P;\nasm\n  mov eax, 1 // asm coment\nend;\n"
         "const C = 'thrid';\nend.\n",
         {
             {2, 29, 2, 30, ""},                           // the first comment runs on
             {5, 0, 5, 0, "}"},                            // and ends here now
             {4, 6, 4, 6, "'"},                            // a quote more
             {6, 0, 8, 0, ""},                             // the starred comment goes
             {3, 5, 3, 5, "\n  D = 'nw line';\n  (* opn"}, // an open comment
             {9, 0, 9, 0, "*) X = 'clsed';\n"},            // closed again
             {0, 0, 0, 0, "// lexmend: disable-next-line\n"},
             {12, 0, 14, 0, "  begin\n"}, // the asm block goes
         }},
        {"Sample.cpp",
         "cpp",
         "// a lne comment\n/* block\n   comnet */\nconst char* a = \"frist\";\n"
         "const char* r = R\"x(raw\nstrng over\nlines)x\";\nint n = 1'000'000;\n"
         "asm(\"movl %eax, %ebx\"\n    \"nopp\");\nconst char* b = \"lastt\";\n",
         {
             {6, 5, 6, 8, ""},                 // the raw string is not closed
             {6, 5, 6, 5, ")x\""},             // closed again
             {3, 0, 3, 0, "/* opn "},          // a comment over lines
             {5, 0, 5, 0, "clsed */ "},        // ends inside the raw string
             {2, 0, 2, 0, "\"wrng\"; /* "},    // and another one
             {9, 0, 10, 0, ""},                // lines go
             {0, 0, 0, 0, "asm(\n\"wrld\"\n"}, // an open asm operand list
             {3, 0, 3, 0, ");\n"},
         }},
    };
    TServerProcess server;
    server.Initialize(root.string());
    int fresh = 0;
    for (const TCase& c : cases) {
        const std::string uri = host::lsp::UriOfPath((root / c.name).string());
        std::string text = c.text;
        server.Open(uri, text, c.language);
        server.Diagnostics(uri);
        int version = 1;
        for (const TEdit& e : c.edits) {
            const std::size_t from = OffsetOf(text, e.Line1, e.Char1);
            const std::size_t to = OffsetOf(text, e.Line2, e.Char2);
            text.replace(from, to - from, e.Text);
            server.Notify("textDocument/didChange", Change(uri, ++version, e));
            const json changed = server.Diagnostics(uri);
            // The same text opened afresh is checked whole.
            const std::string other = host::lsp::UriOfPath(
                (root / ("Fresh" + std::to_string(++fresh) + fs::path(c.name).extension().string()))
                    .string());
            server.Open(other, text, c.language);
            const json whole = server.Diagnostics(other);
            EXPECT_EQ(Found(changed), Found(whole)) << c.name << " after \"" << e.Text << "\":\n"
                                                    << text;
            server.Notify("textDocument/didClose", {{"textDocument", {{"uri", other}}}});
            server.Diagnostics(other);
        }
        // Several changes in one message, each on the text the one before
        // left: a line put in at the top, a comment opened further down and
        // a line taken out near the end.
        const TEdit several[] = {
            {0, 0, 0, 0, "// top wrld\n"}, {4, 2, 4, 2, "/* opn "}, {8, 0, 9, 0, ""}};
        json changes = json::array();
        for (const TEdit& e : several) {
            const std::size_t from = OffsetOf(text, e.Line1, e.Char1);
            const std::size_t to = OffsetOf(text, e.Line2, e.Char2);
            text.replace(from, to - from, e.Text);
            changes.push_back(Change(uri, 0, e)["contentChanges"][0]);
        }
        server.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                       {"contentChanges", changes}});
        const json changed = server.Diagnostics(uri);
        const std::string other = host::lsp::UriOfPath(
            (root / ("Fresh" + std::to_string(++fresh) + fs::path(c.name).extension().string()))
                .string());
        server.Open(other, text, c.language);
        EXPECT_EQ(Found(changed), Found(server.Diagnostics(other))) << c.name << ":\n" << text;
        server.Notify("textDocument/didClose", {{"textDocument", {{"uri", other}}}});
        server.Diagnostics(other);

        // Pieces that open and close literals, comments and asm put in and
        // taken out at places of a fixed pseudo-random walk.
        const char* pieces[] = {"{",    "}",  "(*",     "*)",     "'",       "\"",  "/*",
                                "*/",   "\n", "//",     "R\"x(",  ")x\"",    "asm", "end;\n",
                                "asm(", ")",  " wrld ", "'tst' ", "\"nw\" ", "\\"};
        unsigned seed = 12345;
        auto next = [&seed](unsigned n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int step = 0; step < 400; ++step) {
            const int lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
            TEdit e;
            e.Line1 = static_cast<int>(next(static_cast<unsigned>(lineCount)));
            e.Char1 = static_cast<int>(next(12));
            e.Line2 = e.Line1 + (next(4) == 0 ? 1 : 0);
            e.Char2 = next(2) == 0 ? e.Char1 : e.Char1 + static_cast<int>(next(4));
            e.Text = next(3) == 0 ? std::string() : pieces[next(std::size(pieces))];
            const std::size_t from = OffsetOf(text, e.Line1, e.Char1);
            const std::size_t to = std::max(from, OffsetOf(text, e.Line2, e.Char2));
            // The client's range as the text holds it.
            int line = 0, character = 0;
            for (std::size_t i = 0; i < from; ++i) {
                text[i] == '\n' ? (++line, character = 0) : ++character;
            }
            e.Line1 = line;
            e.Char1 = character;
            for (std::size_t i = from; i < to; ++i) {
                text[i] == '\n' ? (++line, character = 0) : ++character;
            }
            e.Line2 = line;
            e.Char2 = character;
            const std::string previous = text;
            text.replace(from, to - from, e.Text);
            server.Notify("textDocument/didChange", Change(uri, ++version, e));
            const json now = server.Diagnostics(uri);
            const std::string again = host::lsp::UriOfPath(
                (root / ("Fresh" + std::to_string(++fresh) + fs::path(c.name).extension().string()))
                    .string());
            server.Open(again, text, c.language);
            EXPECT_EQ(Found(now), Found(server.Diagnostics(again)))
                << c.name << " step " << step << ":\n"
                << text << "\nfrom\n"
                << previous << "\nby " << Change(uri, 0, e).dump();
            server.Notify("textDocument/didClose", {{"textDocument", {{"uri", again}}}});
            server.Diagnostics(again);
        }
    }
}

// A large unit is checked whole in parts at once; wherever a part begins
// (inside a comment over hundreds of lines, a raw string, an asm block or
// none), the diagnostics are the words check reports for the file.
TEST(LspOverPipes, ALargeUnitCheckedInPartsGetsWhatCheckReports) {
    TTempDir dir;
    // Each piece is repeated `times` times. A comment's lines read as code
    // too, with other words reported (identifiers, a literal) when a run
    // that begins inside the comment takes them for code.
    const auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) {
            out += piece;
        }
        return out;
    };
    const std::string pascalCode = "  Cap = 'the wrold of codde';\n";
    const std::string pascalComment = "  the quik brown fox's 'lazzy dog\n";
    const std::string asmLine = "  mov eax, 1 // an asm coment, it's 'quoted\n";
    std::vector<TEdit> blockEdits;
    for (int block = 0; block < 18; ++block) {
        const int line = 2 + block * 500 + 151 + 200;
        blockEdits.push_back({line, 6, line, 10, "quikk"});
    }
    // Edits after the open (at line starts) are checked from the lines the
    // parts' runs found fresh.
    struct TCase {
        std::string name, language, text;
        std::vector<TEdit> edits;
    } cases[] = {
        {"Parts.pas",
         "pascal",
         "unit Parts;\ninterface\nconst\n" + repeat(pascalCode, 700) + "{\n" +
             repeat(pascalComment, 900) + "}\n" + repeat(pascalCode, 500) + "(*\n" +
             repeat(pascalComment, 400) + "*)\n" + "implementation\nprocedure P;\nasm\n" +
             repeat(asmLine, 600) + "end;\nconst\n" + repeat(pascalCode, 800) + "{\n" +
             repeat(pascalComment, 1500) + "}\nend.\n",
         {
             {1300, 0, 1300, 0, "}"}, // the first long comment ends early
             {300, 0, 300, 0, "{ "},  // a comment from the code to there
             {300, 0, 300, 2, ""},
         }},
        // Blocks of code and of a comment, a word changed in the middle of
        // each comment: wherever a part begins in a comment, its line is
        // checked from where the run before stood outside everything.
        {"Blocks.pas", "pascal",
         "unit Blocks;\nconst\n" +
             repeat(repeat(pascalCode, 150) + "{\n" + repeat(pascalComment, 348) + "}\n", 18) +
             "end.\n",
         blockEdits},
        {"Open.pas",
         "pascal",
         "unit Open;\nconst\n" + repeat(pascalCode, 5) + "{ never closed\n" +
             repeat(pascalComment, 4000),
         {}},
        {"Parts.cpp",
         "cpp",
         "const char* a[] = {\n" + repeat("  \"the wrold of codde\",\n", 800) + "};\n/*\n" +
             repeat("  a coment \"that spans lnies\n", 1200) + "*/\nconst char* r = R\"x(\n" +
             repeat("  a raw strng's \"line /* of tixt\n", 900) + ")x\";\n" +
             repeat("int n = 1; // a lne coment with a \" in it\n", 700) + "/* a last\n" +
             repeat("  commnt \"line\n", 800) + "*/\n",
         {
             {1500, 0, 1500, 0, "*/ "}, // the first block comment ends early
             {400, 0, 400, 0, "/* "},   // a comment over the literals to there
             {400, 0, 400, 3, ""},
         }},
    };
    // What check reports for the file holding `text`.
    const auto checked = [](const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::trunc) << text;
        const TRun check = RunProgram("check --user-settings --no-suggestions --format json " +
                                      Quote(path.string()));
        EXPECT_EQ(check.Status, 1) << path << ": " << check.Err;
        std::vector<std::tuple<int, int, std::string>> words;
        for (const json& f : json::parse(check.Out)) {
            words.emplace_back(f["line"].get<int>() - 1, f["column"].get<int>() - 1,
                               f["word"].get<std::string>());
        }
        return words;
    };
    const auto words = [](const json& diagnostics) {
        std::vector<std::tuple<int, int, std::string>> out;
        for (const auto& [line, start, end, word] : Found(diagnostics)) {
            out.emplace_back(line, start, word);
        }
        return out;
    };
    for (const TCase& c : cases) {
        // A workspace of its own: the others' words are not its vocabulary.
        const fs::path root =
            dir.Path() / fs::path(c.name).stem() / fs::path(c.name).extension().string().substr(1);
        fs::create_directories(root / ".git");
        std::ofstream(root / ".lexmend.ini") << "[lexmend]\ncomments = true\n";
        const fs::path path = root / c.name;
        const std::vector<std::tuple<int, int, std::string>> expected = checked(path, c.text);
        TServerProcess server;
        server.Initialize(root.string());
        // The workspace's walk ends first (no parts are checked while it
        // runs): a small document is published once its words are in.
        const std::string small = host::lsp::UriOfPath((root / "Small.pas").string());
        server.Open(small, "unit Small;\nend.\n", "pascal");
        server.Diagnostics(small);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.Notify("textDocument/didClose", {{"textDocument", {{"uri", small}}}});
        server.Diagnostics(small);
        const std::string uri = host::lsp::UriOfPath(path.string());
        server.Open(uri, c.text, c.language);
        EXPECT_GT(expected.size(), 1000u) << c.name;
        EXPECT_EQ(words(server.Diagnostics(uri)), expected) << c.name;
        std::string text = c.text;
        int version = 1;
        for (const TEdit& e : c.edits) {
            const std::size_t from = OffsetOf(text, e.Line1, e.Char1);
            text.replace(from, OffsetOf(text, e.Line2, e.Char2) - from, e.Text);
            server.Notify("textDocument/didChange", Change(uri, ++version, e));
            EXPECT_EQ(words(server.Diagnostics(uri)), checked(path, text))
                << c.name << " after \"" << e.Text << "\" at line " << e.Line1;
        }
    }
}

TEST(LspOverPipes, A50MbDocumentA10MbLineAndInvalidUtf8LeaveTheServerServing) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    TServerProcess server;
    server.Initialize(root.string());

    // 50 MB of lines, one misspelling at the end.
    const std::string line = "  S = 'a fine line of text that holds no fault at all';\n";
    std::string big = "unit Big;\nconst\n";
    while (big.size() < 50u * 1024 * 1024) {
        big += line;
    }
    const int lines = static_cast<int>(std::count(big.begin(), big.end(), '\n'));
    big += "  T = 'wrold';\nend.\n";
    const std::string bigUri = host::lsp::UriOfPath((root / "Big.pas").string());
    server.Open(bigUri, big, "pascal");
    EXPECT_EQ(Found(server.Diagnostics(bigUri, 300)),
              (std::vector<std::tuple<int, int, int, std::string>>{{lines, 7, 12, "wrold"}}));
    server.Notify("textDocument/didChange", Change(bigUri, 2, {5, 9, 5, 13, "fien"}));
    EXPECT_EQ(Found(server.Diagnostics(bigUri, 300)).size(), 2u);
    server.Notify("textDocument/didClose", {{"textDocument", {{"uri", bigUri}}}});
    server.Diagnostics(bigUri);

    // One line of 10 MB.
    std::string longLine = "const L = '";
    while (longLine.size() < 10u * 1024 * 1024) {
        longLine += "some words ";
    }
    const int at = static_cast<int>(longLine.size());
    longLine += "wrold';\n";
    const std::string longUri = host::lsp::UriOfPath((root / "Long.pas").string());
    server.Open(longUri, longLine, "pascal");
    EXPECT_EQ(Found(server.Diagnostics(longUri, 300)),
              (std::vector<std::tuple<int, int, int, std::string>>{{0, at, at + 5, "wrold"}}));

    // Invalid UTF-8 in a message and in a document's text: ParseError, and
    // the document is not opened; in a small message and in one whose text
    // is long enough to be decoded apart from the rest.
    const std::string badUri = host::lsp::UriOfPath((root / "Bad.pas").string());
    const auto opening = [&](const std::string& uri, const std::string& text) {
        return "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{"
               "\"textDocument\":{\"uri\":\"" +
               uri + "\",\"languageId\":\"pascal\",\"version\":1,\"text\":\"" + text + "\"}}}";
    };
    std::vector<std::string> bad{
        std::string("{\"jsonrpc\":\"2.0\",\"id\":90,\"method\":\"x\xff\"}")};
    for (const std::string& pad : {std::string(), std::string(70000, ' ')}) {
        for (const char* text : {"x := 'wrold \xc3\x28 \xed\xa0\x80", "x := '\\ud800 wrold",
                                 "x := 'wrold \xc0\x80", "x := 'wrold \x01", "x := 'wrold \\q",
                                 "x := 'wrold \xf4\x90\x80\x80", "x := 'wrold \xe2\x82"}) {
            bad.push_back(opening(badUri, text + pad + "';"));
        }
    }
    for (const std::string& body : bad) {
        server.Raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const json error = server.WaitFor([](const json& m) { return m.contains("error"); });
        EXPECT_EQ(error["error"]["code"], -32700) << body.substr(0, 200);
        EXPECT_TRUE(error["id"].is_null());
    }
    // Long texts with escapes and characters of two, three and four bytes;
    // one with a \u escape is read by the parser whole.
    std::string padding;
    while (padding.size() < 70000) {
        padding += "\\n  x := 1;";
    }
    const struct {
        std::string text;
        int at;
    } longTexts[] = {
        {"x := 'caf\xc3\xa9 \\\"\\\\\\/\\t\\b\\f\xe2\x82\xac\xf0\x9f\x98\x80 wrold';" + padding,
         21},
        {"x := 'caf\\u00e9 \\ud83d\\ude00 wrold';" + padding, 14},
    };
    for (std::size_t i = 0; i < std::size(longTexts); ++i) {
        const std::string uri =
            host::lsp::UriOfPath((root / ("Escaped" + std::to_string(i) + ".pas")).string());
        const std::string body = opening(uri, longTexts[i].text);
        server.Raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const int at = longTexts[i].at;
        EXPECT_EQ(Found(server.Diagnostics(uri)),
                  (std::vector<std::tuple<int, int, int, std::string>>{{0, at, at + 5, "wrold"}}))
            << i;
    }
    const std::string goodUri = host::lsp::UriOfPath((root / "Good.pas").string());
    server.Open(goodUri, "x := 'caf\xc3\xa9 wrold';\n", "pascal");
    EXPECT_EQ(Found(server.Diagnostics(goodUri)),
              (std::vector<std::tuple<int, int, int, std::string>>{{0, 11, 16, "wrold"}}));
    for (const json& m : server.seen) {
        EXPECT_NE(m.value("params", json::object()).value("uri", ""), badUri);
    }
    EXPECT_TRUE(server.Answer(server.Request("shutdown", nullptr)).contains("result"));
    server.Notify("exit", nullptr);
    EXPECT_EQ(server.Wait(std::chrono::seconds(30)), 0);
}

} // namespace
} // namespace lexmend::test

namespace lexmend::test {
namespace {

std::vector<std::string> Words(const json& diagnostics) {
    std::vector<std::string> out;
    for (const json& d : diagnostics) {
        out.push_back(d["data"]["word"].get<std::string>());
    }
    return out;
}

// The files of a folder whose names end in `extension`.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == extension) {
            out.push_back(entry.path());
        }
    }
    return out;
}

TEST(LspOverPipes, AChosenReplacementIsLearntAndAMissingDictionaryIsMadeForAnAddedWord) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    const fs::path dict = fs::path(std::getenv("XDG_DATA_HOME")) / "lexmend" / "Dict";
    ASSERT_FALSE(fs::exists(dict)); // a fresh user: no dictionary of theirs yet
    TServerProcess server;
    server.Initialize(root.string());
    const std::string uri = host::lsp::UriOfPath((root / "U.pas").string());
    server.Open(uri, "unit U;\nconst S = 'wrold zarble';\nend.\n", "pascal");
    EXPECT_EQ(Words(server.Diagnostics(uri)), (std::vector<std::string>{"wrold", "zarble"}));

    // The suggestion's action runs the learning command after its edit.
    const int learn =
        server.Request("workspace/executeCommand",
                       {{"command", host::lsp::kLearnCommand}, {"arguments", {"wrold", "world"}}});
    EXPECT_TRUE(server.Answer(learn).contains("result")) << server.Answer(learn);
    const std::vector<fs::path> learnt = FilesIn(dict, ".zvl");
    ASSERT_EQ(learnt.size(), 1u);
    EXPECT_NE(Slurp(learnt[0].string()).find("world"), std::string::npos);

    const int add =
        server.Request("workspace/executeCommand", {{"command", host::lsp::kAddToDictionaryCommand},
                                                    {"arguments", {"zarble", uri}}});
    EXPECT_TRUE(server.Answer(add).contains("result")) << server.Answer(add);
    const std::vector<fs::path> made = FilesIn(dict, ".zvu");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(Slurp(made[0].string()).find("zarble"), std::string::npos);
    EXPECT_EQ(Words(server.Published(uri)), (std::vector<std::string>{"wrold"}));

    // A second word goes into the dictionary now made, and a new server
    // accepts both.
    const int again =
        server.Request("workspace/executeCommand", {{"command", host::lsp::kAddToDictionaryCommand},
                                                    {"arguments", {"wrold", uri}}});
    EXPECT_TRUE(server.Answer(again).contains("result"));
    EXPECT_TRUE(Words(server.Published(uri)).empty());
    TServerProcess second;
    second.Initialize(root.string());
    second.Open(uri, "unit U;\nconst S = 'wrold zarble helo';\nend.\n", "pascal");
    EXPECT_EQ(Words(second.Diagnostics(uri)), (std::vector<std::string>{"helo"}));
}

TEST(LspOverPipes, TheProjectFileHoldsForOpenDocumentsAndTheWorkspaceFeedsTheVocabulary) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    fs::create_directories(root / "src");
    fs::create_directories(root / "vendor");
    fs::create_directories(root / "prose");
    std::ofstream(root / ".lexmend.ini")
        << "[lexmend]\nignore-paths = vendor/**\nextensions.pascal = .pas .xpas\n";
    std::ofstream(root / "prose" / ".lexmend.ini") << "[lexmend]\nprofile = prose\n";
    // Files of the workspace that are never opened: their identifiers are
    // words of the project, but not those of an ignored folder.
    std::ofstream(root / "src" / "Names.xpas")
        << "unit Names;\ninterface\nvar Zarble: Integer;\nimplementation\nend.\n";
    std::ofstream(root / "vendor" / "Other.pas")
        << "unit Other;\ninterface\nvar Quixly: Integer;\nimplementation\nend.\n";

    TServerProcess server;
    server.Initialize(root.string());
    const std::string text = "unit U;\nconst S = 'zarble quixly wrold DoShowButtons';\nend.\n";
    struct TCase {
        fs::path path;
        std::string language;
        std::vector<std::string> words;
    } cases[] = {
        {root / "vendor" / "V.pas", "pascal", {}},                   // under ignore-paths
        {root / "src" / "A.xpas", "plaintext", {"quixly", "wrold"}}, // Pascal by the project
        {root / "src" / "B.txt", "pascal", {}},                      // no extension of the project
        // Prose: no vocabulary, and code-shaped words are words.
        {root / "prose" / "P.pas", "pascal", {"zarble", "quixly", "wrold", "DoShowButtons"}},
    };
    for (const TCase& c : cases) {
        const std::string uri = host::lsp::UriOfPath(c.path.string());
        server.Open(uri, text, c.language);
        std::vector<std::string> words = Words(server.Diagnostics(uri));
        // The workspace's identifiers come in the background: the next
        // message after the walk takes them, and the documents they change
        // are published again.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        const bool known = std::find(c.words.begin(), c.words.end(), "zarble") == c.words.end();
        while (known && std::find(words.begin(), words.end(), "zarble") != words.end() &&
               Clock::now() < deadline) {
            server.Answer(
                server.Request("textDocument/codeAction",
                               {{"textDocument", {{"uri", uri}}},
                                {"range", {{"start", Position(0, 0)}, {"end", Position(0, 0)}}},
                                {"context", {{"diagnostics", json::array()}}}}));
            for (const json& m : server.seen) {
                if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                    m["params"]["uri"] == uri) {
                    words = Words(m["params"]["diagnostics"]);
                }
            }
            server.seen.clear();
            ::usleep(50000);
        }
        EXPECT_EQ(words, c.words) << c.path;
    }
}

// The project file's language key picks the main dictionary of the
// documents under it: British spellings pass there and American ones are
// reported, and the reverse in a folder without the key. The documents
// alternate between the two, so the server's checker changes each time.
TEST(LspOverPipes, TheProjectFilesLanguageChoosesTheMainDictionary) {
    TTempDir dir;
    const fs::path root = dir.Path();
    fs::create_directory(root / ".git");
    fs::create_directories(root / "british");
    fs::create_directories(root / "plain");
    std::ofstream(root / "british" / ".lexmend.ini") << "[lexmend]\nlanguage = british\n";

    TServerProcess server;
    server.Initialize(root.string());
    const std::string text = "unit U;\nconst S = 'the colour of honor, neighbour color';\nend.\n";
    const std::vector<std::string> british{"honor", "color"}, american{"colour", "neighbour"};
    const struct TCase {
        fs::path path;
        std::vector<std::string> words;
    } cases[] = {
        {root / "british" / "A.pas", british},
        {root / "plain" / "B.pas", american},
        {root / "british" / "C.pas", british},
        {root / "D.pas", american},
    };
    for (const TCase& c : cases) {
        const std::string uri = host::lsp::UriOfPath(c.path.string());
        server.Open(uri, text, "pascal");
        EXPECT_EQ(Words(server.Diagnostics(uri)), c.words) << c.path;
    }
}

} // namespace
} // namespace lexmend::test
