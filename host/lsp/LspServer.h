// The language server: JSON-RPC requests and notifications of the language
// server protocol over a reader and a writer, open documents checked with
// the batch check's own run (the project file, inline directives and the
// user's settings, as check --user-settings), their findings published as
// diagnostics, and code actions for each finding: its suggestions, and
// adding or ignoring the word.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/BatchCheck.h"
#include "host/ProjectInputs.h"
#include "host/SourceChecker.h"
#include "host/WordSet.h"
#include "host/lsp/LspDocument.h"
#include "host/lsp/LspTransport.h"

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

private:
    struct TOpenDocument {
        std::string Uri;
        std::string Path; // the file's path, or "" for a document without one
        std::optional<TFileKind> Kind;
        int Version = 0;
        std::unique_ptr<TLspDocument> Text;
        std::vector<TFinding> Findings; // as last published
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
    TProjectInputs& Project();
    // Checks a document and publishes its diagnostics.
    void Publish(TOpenDocument& document);
    void PublishAll();
    nlohmann::json Range(const TOpenDocument& document, const TFinding& finding) const;
    // The text that replaces a finding's word when `utf8` takes its place
    // (quotes, escapes and accelerators as the literal writes them), or
    // nothing when the document does not hold the word where it was found.
    std::optional<std::string> Replacement(const TOpenDocument& document, const TFinding& finding,
                                           const std::string& utf8) const;
    std::vector<std::string> Suggestions(const TOpenDocument& document, const TFinding& finding);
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
    std::map<std::string, TOpenDocument> documents_;
};

// The path of a file: URI ("file:///a%20b.pas" -> "/a b.pas"), or "".
std::string PathOfUri(const std::string& uri);
std::string UriOfPath(const std::string& path);

} // namespace lexmend::host::lsp
