// The language server: JSON-RPC requests and notifications of the language
// server protocol over a reader and a writer, open documents checked with
// the batch check's own run (the project file, inline directives and the
// user's settings, as check --user-settings), their findings published as
// diagnostics, and code actions for each finding: its suggestions, and
// adding or ignoring the word.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/BatchCheck.h"
#include "host/InlineDirectives.h"
#include "host/ProjectInputs.h"
#include "host/SourceChecker.h"
#include "host/WordSet.h"
#include "host/lsp/LspDocument.h"
#include "host/lsp/LspTransport.h"
#include "service/IdentifierScanner.h"

namespace lexmend::host::lsp {

// JSON-RPC and protocol error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;

// The commands the server's code actions run.
inline constexpr const char* kAddToProjectCommand = "lexmend.addToProjectWords";
inline constexpr const char* kAddToDictionaryCommand = "lexmend.addToDictionary";
inline constexpr const char* kIgnoreCommand = "lexmend.ignoreInSession";
// Run by a suggestion's action after its edit: the replacement is learnt.
inline constexpr const char* kLearnCommand = "lexmend.learnReplacement";

class TLspServer {
public:
    // `settings` as the batch check takes them; the checker is made when the
    // first document is checked.
    TLspServer(TCheckSettings settings, TCheckerFactory makeChecker);
    ~TLspServer();

    // Serves until exit or the end of the input; returns the exit status
    // (0 after shutdown, 1 otherwise, as the protocol says).
    int Run(TLspReader& reader, TLspWriter& writer);

    // Handles one message body; false once the server is to end.
    bool Handle(const std::string& body);

    // How a user dictionary addition is made (the program's: the checker's
    // active custom dictionary); throws Exception when it cannot be.
    std::function<void(TSourceChecker&, const std::string& utf8Word)> OnAddToDictionary;
    // How a chosen replacement is learnt (the program's: as the library
    // learns it); nothing: it is not.
    std::function<void(TSourceChecker&, const std::string& utf8Word,
                       const std::string& utf8Replacement)>
        OnLearnReplacement;

private:
    // A word the check stopped at, as the line holds it.
    struct TLineFinding {
        std::string CodePageWord; // as the checker read it
        std::string Word;         // UTF-8
        std::string Spelling;     // UTF-8, as the line spells it; empty: Word
        std::string Correction;   // the dictionaries' auto-correction (UTF-8)
        int Column = 0;           // the checker's character column, from 0
        int Start = 0, End = 0;   // protocol characters of the word's range
        // Its diagnostic as JSON (made when it is first published) for the
        // line DiagnosticLine; the line's number begins at DiagnosticHead.
        std::string Diagnostic;
        std::size_t DiagnosticHead = 0;
        int DiagnosticLine = -1;
    };
    // What the last checks found in one line. A unit's line is fresh when
    // the check run stands outside every literal, comment and asm operand
    // list at its start, so that a check may begin there.
    struct TLineState {
        std::vector<TLineFinding> Findings;
        bool Fresh = false;
    };
    // The checker's settings a project asks for (its profile and language
    // keys).
    struct TRunKey {
        bool CodeProfile = false;
        std::vector<std::string> MainDictionaries;
        bool operator==(const TRunKey&) const = default;
    };
    struct TOpenDocument {
        std::string Uri;
        std::string Path;                  // the file's path, or "" for a document without one
        std::optional<TFileKind> OpenKind; // by the client's language id or the name
        std::optional<TFileKind> Kind;     // as checked (the project's extensions)
        TRunKey Key;
        int Version = 0;
        std::unique_ptr<TLspDocument> Text;
        // One for each line of Text once checked; empty: to be checked.
        std::vector<TLineState> Lines;
        // Lines [DirtyFrom, DirtyTo) changed since the last check.
        int DirtyFrom = -1, DirtyTo = -1;
        std::shared_ptr<const TFileRules> Rules;
        bool Skipped = false; // binary, or under the project's ignore-paths
        // Whether the text may hold inline directives; unknown: to be looked
        // for in the whole text.
        std::optional<bool> MayHoldDirectives;
    };

    void Dispatch(const nlohmann::json& message);
    void Request(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
    void Notification(const std::string& method, const nlohmann::json& params);

    nlohmann::json Initialize(const nlohmann::json& params);
    void DidOpen(const nlohmann::json& params);
    void DidChange(const nlohmann::json& params);
    void DidClose(const nlohmann::json& params);
    nlohmann::json CodeActions(const nlohmann::json& params);
    nlohmann::json ExecuteCommand(const nlohmann::json& params);

    TSourceChecker& Checker();
    // The checker with a project's settings (made anew when they differ
    // from the one's at hand).
    TSourceChecker& CheckerFor(const TRunKey& key);
    // The document's kind, settings and whether its project skips it.
    void Resolve(TOpenDocument& document);
    // The identifiers of the workspace's files, read in the background,
    // once they are all read.
    void StartWorkspaceWalk();
    void TakeWorkspaceVocabulary();
    TProjectInputs& Project();
    // Brings a document's findings up to date (checking what changed) and
    // publishes its diagnostics.
    void Publish(TOpenDocument& document);
    void PublishAll();
    // Marks every open document for a check from scratch.
    void RecheckAll();
    void Check(TOpenDocument& document);
    // Checks the lines of a unit from `from` (a fresh line) on up to `to`,
    // and further until the run stands where it stood before the change.
    // `inParts`: a whole large unit may be checked in parts at once (not
    // one whose directives the run reads from the whole text).
    void CheckLines(TOpenDocument& document, int from, int to, bool inParts);
    // The code-page text of lines [from, to) with their line ends, as the
    // check reads it.
    std::string Source(const TOpenDocument& document, int from, int to) const;
    // What a check of lines [from, to) found, lines counted in the unit.
    struct TPartCheck {
        int From = 0, To = 0;
        std::vector<std::pair<int, TLineFinding>> Findings; // by line
        std::vector<int> Fresh; // the lines where the run stood outside everything
    };
    TPartCheck CheckPart(const TOpenDocument& document, TSourceChecker& checker, int from,
                         int to) const;
    // A whole unit's check in `parts` parts at once (`beside` run beside
    // this process's own part).
    TPartCheck CheckInParts(const TOpenDocument& document, TSourceChecker& checker, int parts,
                            const std::function<void()>& beside) const;
    // The finding of a stop at `line`, its words in UTF-8 and its range in
    // protocol characters.
    TLineFinding Finding(const TOpenDocument& document, int line, TWordStop& stop,
                         TLspDocument::TColumnCursor& cursor) const;
    void CheckForm(TOpenDocument& document);
    // The code-page text of a line as the check reads it.
    std::string CheckLine(const TOpenDocument& document, int line) const;
    // The characters of a finding's range.
    void Place(const TOpenDocument& document, int line, TLineFinding& finding,
               TLspDocument::TColumnCursor& cursor) const;
    // Whether a finding is reported (not accepted by the project, the
    // session or the file's directives).
    bool Reported(const TOpenDocument& document, const TLineFinding& finding) const;
    // Marks the lines that hold a word the vocabulary has come to hold for
    // a new check.
    void RecheckKnownWords();
    nlohmann::json Range(int line, const TLineFinding& finding) const;
    // The text that replaces a finding's word when `utf8` takes its place
    // (quotes, escapes and accelerators as the literal writes them), or
    // nothing when the document does not hold the word where it was found.
    std::optional<std::string> Replacement(const TOpenDocument& document, int line,
                                           const TLineFinding& finding,
                                           const std::string& utf8) const;
    std::vector<std::string> Suggestions(const TOpenDocument& document,
                                         const TLineFinding& finding);
    void AddToProjectWords(const std::string& word, const TOpenDocument* document);

    void Send(const nlohmann::json& message);
    void Respond(const nlohmann::json& id, nlohmann::json result);
    void RespondError(const nlohmann::json& id, int code, const std::string& message);
    void Notify(const std::string& method, nlohmann::json params);
    void ShowMessage(int type, const std::string& message);

    TCheckSettings settings_;
    TCheckerFactory makeChecker_;
    std::unique_ptr<TSourceChecker> checker_;
    std::unique_ptr<TProjectInputs> project_;
    TLspWriter* writer_ = nullptr;
    TPositionEncoding encoding_ = TPositionEncoding::Utf16;
    std::string root_; // the workspace folder, or ""
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    TWordSet ignored_; // "Ignore WORD in this session"
    // The code profile's vocabulary: the identifiers of every document
    // opened in this session (the checker reads the same object).
    std::shared_ptr<TProjectVocabulary> vocabulary_;
    std::size_t vocabularySize_ = 0;                  // when findings were last swept
    std::unique_ptr<TIdentifierScanner> scanners_[2]; // Pascal, C++
    // The directives of each unit that holds any, by URI (scanned at its
    // check).
    std::map<std::string, TInlineDirectives> directives_;
    std::string publishBody_; // the last diagnostics message written
    std::map<std::string, TOpenDocument> documents_;
    TRunKey baseKey_, checkerKey_;
    struct TWalk {
        std::mutex Lock;
        std::shared_ptr<TProjectVocabulary> Vocabulary; // once done
    };
    std::shared_ptr<TWalk> walk_;
    std::jthread walker_; // last: stopped and joined first
};

// The path of a file: URI ("file:///a%20b.pas" -> "/a b.pas"), or "".
std::string PathOfUri(const std::string& uri);
std::string UriOfPath(const std::string& path);

} // namespace lexmend::host::lsp
