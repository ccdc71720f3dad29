// The language server's messages.
#include "host/lsp/LspServer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/FormCheck.h"
#include "host/Languages.h"
#include "host/ProjectConfig.h"
#include "host/lsp/LspCopies.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "service/IdentifierScanner.h"
#include "tokenizer/LiteralText.h"

#ifndef LEXMEND_VERSION
// This is the fallback for a build that passes no version of its own. Initialize sends the value
// to the client as the version in serverInfo.
#define LEXMEND_VERSION "dev"
#endif

namespace lexmend::host::lsp {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Texts from this size on have their identifiers scanned beside their check.
constexpr std::size_t kScanBeside = 128 * 1024;
// A unit of this size and line count on is checked whole in parts at once,
// a part of at least kPartBytes and kPartLines, and at most kMostParts.
constexpr std::size_t kPartBytes = 64 * 1024;
// CheckLines divides a unit's bytes by kPartBytes and its lines by kPartLines and takes the
// smallest of the two quotients, kMostParts and the usable processors. A unit of 300 KB and 3500
// lines on eight processors gives 4 by size and 3 by lines, so it is checked in 3 parts.
constexpr int kPartLines = 1000;
constexpr int kMostParts = 8;

// The four bytes are copied in the machine's own byte order. That is enough because the reader is
// the process that forked the writer, so both sides share one layout. Nothing written this way may
// be kept or sent to another machine.
void PutNumber(std::string& out, std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

// The length goes before the bytes, so a text may hold any byte, NUL included, and an empty text
// takes just the four bytes of its length.
void PutText(std::string& out, const std::string& text) {
    PutNumber(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads what PutNumber and PutText wrote; false past the end.
class TBytesReader {
public:
    // The reader keeps a view, so the bytes must outlive it. Every read checks what is left before
    // it moves at_, which keeps at_ within the size and the subtractions below from wrapping
    // round.
    explicit TBytesReader(std::string_view bytes) : bytes_(bytes) {}
    bool Number(std::uint32_t& value) {
        if (bytes_.size() - at_ < 4) {
            return false;
        }
        std::memcpy(&value, bytes_.data() + at_, 4);
        at_ += 4;
        return true;
    }
    // PutNumber stores an int as its unsigned counterpart and this cast turns it back, so negative
    // values survive the trip: -1 is written as 4294967295 and read as -1.
    bool Int(int& value) {
        std::uint32_t n = 0;
        if (!Number(n)) {
            return false;
        }
        value = static_cast<int>(n);
        return true;
    }
    bool Text(std::string& value) {
        std::uint32_t size = 0;
        // Number has moved at_ past the length by the time the second test runs, so the size is
        // compared with the bytes that really follow it. A length that reaches past the end is
        // refused before anything is copied.
        if (!Number(size) || bytes_.size() - at_ < size) {
            return false;
        }
        value.assign(bytes_.substr(at_, size));
        at_ += size;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A request's parameter of the wrong kind.
class EBadParams : public Exception {
public:
    using Exception::Exception;
};

// Returns a reference into the object, or to one shared null when the object lacks the member or
// is no object at all. Lookups can therefore be nested without a test at each level, and the
// caller judges the type at the end. The reference lives as long as the object passed in, so that
// must not be a temporary.
const json& Member(const json& object, const char* name) {
    static const json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(name);
    return it == object.end() ? null : *it;
}

// For members the server cannot do without. A missing member and one of another type end the same
// way, as EBadParams, which Request answers with kInvalidParams and Notification shows as a
// message.
std::string StringMember(const json& object, const char* name) {
    const json& value = Member(object, name);
    if (!value.is_string()) {
        throw EBadParams(std::string("missing or faulty \"") + name + "\"");
    }
    return value.get<std::string>();
}

// Negative numbers become 0 and large ones stop at the largest int, so the cast cannot overflow: a
// line of 5000000000 becomes 2147483647. Whether the position lies within the text is left to the
// document, which moves it to a line's end or the text's end.
TLspPosition PositionOf(const json& position) {
    const json& line = Member(position, "line");
    const json& character = Member(position, "character");
    if (!line.is_number_integer() || !character.is_number_integer()) {
        throw EBadParams("a position needs a line and a character");
    }
    return {
        static_cast<int>(std::clamp<std::int64_t>(line.get<std::int64_t>(), 0, INT32_MAX)),
        static_cast<int>(std::clamp<std::int64_t>(character.get<std::int64_t>(), 0, INT32_MAX))};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The end of a well-formed UTF-8 sequence at `at`, or npos.
std::size_t Utf8SequenceEnd(std::string_view text, std::size_t at) {
    // Judges one sequence by its lead byte, then by the narrowed range of the second byte, then by
    // the plain 80 to BF range for the rest. The narrowed ranges refuse overlong forms, surrogates
    // and values above U+10FFFF. For example, ED A0 80 would be U+D800, and it is refused because
    // A0 is above the 9F allowed after ED.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::string_view::npos;
    }
    // The length test has to come first: it keeps the reads of the second byte, and those in the
    // loop below, within the text.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return std::string_view::npos;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return std::string_view::npos;
        }
    }
    return at + length;
}

// The value of a JSON string's inside, when it holds only UTF-8 and the
// escapes of one character; nothing for anything else (a \u escape, a
// control character, a bad byte), which the full parser then judges.
std::optional<std::string> PlainJsonString(std::string_view inside) {
    // The output is never longer than the input, since an escape shrinks from two bytes to one and
    // all else is copied, so one reservation is enough. Runs of plain ASCII are found first and
    // appended in one piece, which is what makes this quicker than going byte by byte.
    std::string out;
    out.reserve(inside.size());
    std::size_t i = 0;
    while (i < inside.size()) {
        const auto c = static_cast<unsigned char>(inside[i]);
        if (c >= 0x20 && c < 0x80 && c != '\\') {
            std::size_t end = i + 1;
            while (end < inside.size()) {
                const auto d = static_cast<unsigned char>(inside[end]);
                if (d < 0x20 || d >= 0x80 || d == '\\') {
                    break;
                }
                ++end;
            }
            out.append(inside, i, end - i);
            i = end;
        } else if (c >= 0x80) {
            const std::size_t end = Utf8SequenceEnd(inside, i);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            out.append(inside, i, end - i);
            i = end;
        } else if (c == '\\' && i + 1 < inside.size()) {
            static constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
            const std::size_t k = from.find(inside[i + 1]);
            if (k == std::string_view::npos) {
                return std::nullopt;
            }
            out += to[k];
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Puts `value` in place of the first string equal to `mark`.
bool PutBack(json& node, const std::string& mark, std::string& value) {
    // Goes depth first through arrays and the values of objects, and stops at the first match.
    // Names of members are not visited, so a false result can mean that the mark stands in a name.
    // The value is moved from only on a match and is still whole after a false result.
    if (node.is_string()) {
        if (node.get_ref<const std::string&>() == mark) {
            node.get_ref<std::string&>() = std::move(value);
            return true;
        }
    } else if (node.is_structured()) {
        for (json& child : node) {
            if (PutBack(child, mark, value)) {
                return true;
            }
        }
    }
    return false;
}

// A message as JSON. The parser's lexer takes a document's text a byte at
// a time; in a large message the longest string (the text of a didOpen or
// a change) is decoded here instead, and the rest is parsed around a mark.
json ParseMessage(const std::string& body) {
    // Small messages go straight to the parser, since the search for the longest string pays off
    // only when there is a long text to lift out. Whatever this shortcut cannot handle is also
    // given to the parser whole, so errors are reported in the same way on both paths.
    constexpr std::size_t kLarge = 64 * 1024;
    if (body.size() < kLarge) {
        return json::parse(body);
    }
    std::size_t bestOpen = 0, bestClose = 0;
    std::size_t at = 0;
    while ((at = body.find('"', at)) != std::string::npos) {
        const std::size_t open = at;
        std::size_t close = open;
        for (;;) {
            close = body.find('"', close + 1);
            if (close == std::string::npos) {
                return json::parse(body); // unterminated: the parser says so
            }
            std::size_t slashes = 0;
            while (body[close - 1 - slashes] == '\\') {
                ++slashes;
            }
            if (slashes % 2 == 0) {
                break;
            }
        }
        if (close - open > bestClose - bestOpen) {
            bestOpen = open;
            bestClose = close;
        }
        at = close + 1;
    }
    static const std::string mark = "lexmend:the-long-string-of-this-message";
    std::optional<std::string> value;
    // Three cases fall back to the plain parse: the longest string is under 32 KiB, the body
    // already holds the mark, so that putting the value back would be ambiguous, or the string
    // needs more than PlainJsonString decodes. The decoding stands last because it is the costly
    // test.
    if (bestClose - bestOpen < kLarge / 2 || body.find(mark) != std::string::npos ||
        !(value = PlainJsonString(
              std::string_view(body).substr(bestOpen + 1, bestClose - bestOpen - 1)))) {
        return json::parse(body);
    }
    std::string rest;
    rest.reserve(body.size() - (bestClose - bestOpen) + mark.size() + 2);
    // Both quotes stay in place: the first piece ends with the opening quote and the last begins
    // with the closing one, so the mark becomes an ordinary string. A message with a megabyte of
    // document text shrinks to its few other members before the lexer sees it.
    rest.append(body, 0, bestOpen + 1).append(mark).append(body, bestClose);
    json message = json::parse(rest);
    if (!PutBack(message, mark, *value)) {
        return json::parse(body); // the string was a member's name
    }
    return message;
}

// An unknown or empty id gives nothing, and DidOpen then goes by the file's name. Form files are
// sorted out by name before this is asked, so the kinds made here are never forms.
std::optional<TFileKind> KindByLanguageId(const std::string& id) {
    if (id == "pascal" || id == "objectpascal" || id == "delphi") {
        return TFileKind{TSourceLanguage::Pascal, false};
    }
    if (id == "c" || id == "cpp") {
        return TFileKind{TSourceLanguage::Cpp, false};
    }
    return std::nullopt;
}

// The byte offset of code point `column` of a line.
std::size_t ByteOfColumn(std::string_view line, int column) {
    // Each step takes a lead byte and the continuation bytes (10xxxxxx) after it. In "é=x" column
    // 2 is byte 3, as é takes two bytes. A column past the end gives the line's size, which
    // Replacement can still pass to compare without a range error.
    std::size_t i = 0;
    for (int c = 0; c < column && i < line.size(); ++c) {
        ++i;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

} // namespace

// Gives an empty path for anything that is not a file URI, such as an unsaved document. The rest
// of the server takes an empty path as "no file" and then uses the kind from opening and the
// workspace folder.
std::string PathOfUri(const std::string& uri) {
    if (!uri.starts_with("file://")) {
        return {};
    }
    std::string rest = uri.substr(7);
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) {
        return {};
    }
    rest.erase(0, slash); // an authority ("localhost") is dropped
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 &&
            HexDigit(rest[i + 2]) >= 0) {
            // Each escape is turned into one byte, so a character of several bytes comes together
            // from several escapes: "/a%20b" gives "/a b". A percent sign without two hex digits
            // after it is kept as it stands.
            path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            path += rest[i];
        }
    }
    return path;
}

// Goes by unsigned bytes, which keeps the argument of isalnum in its permitted range and both hex
// indexes between 0 and 15. A space (0x20) splits into 2 and 0 and becomes %20. Slashes stay as
// they are, so the path keeps its structure.
std::string UriOfPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

TLspServer::TLspServer(TCheckSettings settings, TCheckerFactory makeChecker)
    : settings_(std::move(settings)), makeChecker_(std::move(makeChecker)) {
    // Diagnostics are published without suggestions; a code action asks
    // the checker for the word's suggestions.
    settings_.Suggestions = false;
    // One vocabulary is shared by pointer with each checker made for the code profile. Words
    // merged into it later reach a checker that already exists, and they outlast the checker when
    // CheckerFor replaces it.
    vocabulary_ = std::make_shared<TProjectVocabulary>();
    // The settings as started are kept apart here because CheckerFor overwrites settings_ with
    // those of the current document. Resolve starts from this key each time.
    baseKey_ = {settings_.CodeProfile, settings_.MainDictionaries};
    if (settings_.CodeProfile) {
        settings_.Vocabulary = vocabulary_;
    }
}

TLspServer::~TLspServer() = default;

// Handles one message at a time until the client closes its end or Handle reports an exit. Faulty
// framing is answered and the loop goes on with the next message. The result is 0 only when a
// shutdown request came and then the exit notification; an input that just ends gives 1.
int TLspServer::Run(TLspReader& reader, TLspWriter& writer) {
    writer_ = &writer;
    std::string body;
    for (;;) {
        const TReadResult result = reader.Read(body);
        if (result == TReadResult::End) {
            break; // the client is gone
        }
        if (result == TReadResult::BadHeader) {
            // No id could be read from such a message, so the answer carries a null id, as
            // JSON-RPC has it.
            RespondError(nullptr, kParseError, "a message needs a Content-Length header");
            continue;
        }
        if (result == TReadResult::TooLarge) {
            RespondError(nullptr, kRequestFailed, "the message is too large");
            continue;
        }
        if (!Handle(body)) {
            break;
        }
    }
    writer_ = nullptr;
    return exited_ && shutdown_ ? 0 : 1;
}

bool TLspServer::Handle(const std::string& body) {
    // The walk's words are taken up here, on the thread that owns the documents and between two
    // messages, so no check is under way when the vocabulary grows. A server without traffic
    // therefore takes them up at the next message.
    TakeWorkspaceVocabulary();
    json message;
    try {
        message = ParseMessage(body);
    } catch (const json::exception&) {
        RespondError(nullptr, kParseError, "the message is not JSON");
        return true;
    }
    // The exit flag is looked at after the whole batch, so messages that follow an exit in the
    // same batch are still dispatched.
    if (message.is_array()) {
        // A batch: each message on its own.
        for (const json& m : message) {
            Dispatch(m);
        }
    } else {
        Dispatch(message);
    }
    return !exited_;
}

void TLspServer::Dispatch(const json& message) {
    // The presence of an id decides between a request, which must be answered, and a notification,
    // which must not. An id that is present but null still counts as one and is refused in the
    // request branch.
    const json& method = Member(message, "method");
    const json& id = Member(message, "id");
    const bool hasId = message.is_object() && message.contains("id");
    if (!method.is_string()) {
        if (hasId && (message.contains("result") || message.contains("error"))) {
            return; // an answer to a request of ours
        }
        // The sender's id is repeated when it has a usable type and replaced by null otherwise, so
        // the answer itself is always well formed.
        RespondError(hasId && (id.is_string() || id.is_number_integer()) ? id : json(nullptr),
                     kInvalidRequest, "a message needs a method");
        return;
    }
    const json& params = Member(message, "params");
    if (hasId) {
        if (!id.is_string() && !id.is_number_integer()) {
            RespondError(nullptr, kInvalidRequest, "a request id is a number or a string");
            return;
        }
        Request(id, method.get<std::string>(), params);
    } else {
        Notification(method.get<std::string>(), params);
    }
}

// Checks the server's state first, then hands the method on. Whatever a handler throws becomes an
// error answer with this id, so one bad request neither ends Run nor leaves the client waiting. A
// second shutdown is answered like the first, while any other request after it is refused.
void TLspServer::Request(const json& id, const std::string& method, const json& params) {
    if (shutdown_ && method != "shutdown") {
        RespondError(id, kInvalidRequest, "the server is shutting down");
        return;
    }
    if (!initialized_ && method != "initialize") {
        RespondError(id, kServerNotInitialized, "the server is not initialized");
        return;
    }
    try {
        if (method == "initialize") {
            if (initialized_) {
                RespondError(id, kInvalidRequest, "the server is initialized already");
                return;
            }
            Respond(id, Initialize(params));
        } else if (method == "shutdown") {
            shutdown_ = true;
            Respond(id, nullptr);
        } else if (method == "textDocument/codeAction") {
            Respond(id, CodeActions(params));
        } else if (method == "workspace/executeCommand") {
            Respond(id, ExecuteCommand(params));
        } else {
            RespondError(id, kMethodNotFound, "unknown method " + method);
        }
    } catch (const EBadParams& e) {
        RespondError(id, kInvalidParams, e.what());
    } catch (const std::exception& e) {
        RespondError(id, kRequestFailed, e.what());
    }
}

void TLspServer::Notification(const std::string& method, const json& params) {
    // Exit comes before the state test below because it has to work at any time, even before
    // initialize or after shutdown.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shutdown_) {
        return; // dropped, as the protocol says
    }
    try {
        if (method == "textDocument/didOpen") {
            DidOpen(params);
        } else if (method == "textDocument/didChange") {
            DidChange(params);
        } else if (method == "textDocument/didClose") {
            DidClose(params);
        } else if (method == "textDocument/didSave" ||
                   method == "workspace/didChangeWatchedFiles") {
            // The project file or a word list may have changed.
            project_.reset();
            // A save publishes every document again, against a project read anew. A watched file's
            // change only drops the cached project, and each document then meets the new rules at
            // its next publishing.
            if (method == "textDocument/didSave") {
                PublishAll();
            }
        }
        // Other notifications ("initialized", "$/..." ones) need nothing.
    } catch (const std::exception& e) {
        // A notification has no answer that could carry an error, so the user is shown a message
        // instead.
        ShowMessage(1, std::string("lexmend: ") + e.what());
    }
}

json TLspServer::Initialize(const json& params) {
    const json& encodings =
        Member(Member(Member(params, "capabilities"), "general"), "positionEncodings");
    // UTF-16 is the protocol's default. UTF-8 is taken whenever the client lists it, wherever it
    // stands in the list, since positions then are plain byte counts. The choice must be made
    // before the first document opens, because DidOpen hands it to each one.
    encoding_ = TPositionEncoding::Utf16;
    if (encodings.is_array()) {
        for (const json& e : encodings) {
            if (e == "utf-8") {
                encoding_ = TPositionEncoding::Utf8;
                break;
            }
        }
    }
    const json& rootUri = Member(params, "rootUri");
    const json& folders = Member(params, "workspaceFolders");
    // The root comes from the first workspace folder, then from rootUri, then from rootPath, the
    // older forms of the same thing. Further folders are not looked at. With none of them root_
    // stays empty, and the walk does not start.
    if (folders.is_array() && !folders.empty() && Member(folders[0], "uri").is_string()) {
        root_ = PathOfUri(Member(folders[0], "uri").get<std::string>());
    } else if (rootUri.is_string()) {
        root_ = PathOfUri(rootUri.get<std::string>());
    } else if (Member(params, "rootPath").is_string()) {
        root_ = Member(params, "rootPath").get<std::string>();
    }
    // Stands after the encoding and the root are known, since from here on documents are accepted
    // and the walk reads root_.
    initialized_ = true;
    if (baseKey_.CodeProfile) {
        StartWorkspaceWalk();
    }
    // A change value of 2 announces incremental sync, so the client sends ranges; DidChange still
    // takes a full text as well. The commands listed here must match those ExecuteCommand compares
    // with, or the client will not send them.
    json capabilities = {
        {"positionEncoding", encoding_ == TPositionEncoding::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"executeCommandProvider",
         {{"commands",
           {kAddToProjectCommand, kAddToDictionaryCommand, kIgnoreCommand, kLearnCommand}}}},
    };
    return {{"capabilities", capabilities},
            {"serverInfo", {{"name", "lexmend"}, {"version", LEXMEND_VERSION}}}};
}

// For commands that concern no particular document. The checker in use is kept, whatever its key,
// so that adding a word does not throw away loaded dictionaries.
TSourceChecker& TLspServer::Checker() {
    return CheckerFor(checker_ ? checkerKey_ : baseKey_);
}

// Gives the checker for a key, replacing the current one when the key differs. A reference from an
// earlier call is dead once another key is asked for, so callers fetch it anew. Documents with
// different keys that take turns pay for a new checker at each switch.
TSourceChecker& TLspServer::CheckerFor(const TRunKey& key) {
    if (!checker_ || key != checkerKey_) {
        // One checker at a time: the service's state is the process's.
        checker_.reset();
        // settings_ follows the current checker, and CheckLines and RecheckKnownWords read the
        // code profile from it. They must therefore run after this call. The key is stored last:
        // if the factory throws, checker_ stays empty and the next call tries again.
        settings_.CodeProfile = key.CodeProfile;
        settings_.MainDictionaries = key.MainDictionaries;
        settings_.Vocabulary = key.CodeProfile ? vocabulary_ : nullptr;
        checker_ = makeChecker_(settings_);
        checkerKey_ = key;
    }
    return *checker_;
}

// Works out anew, at every publishing, how the document is to be checked. Kind, key and Skipped
// are set back to their starting values first, so a setting that has left the project file leaves
// no trace. Publish compares the result with the one before and drops the line states when it
// differs.
void TLspServer::Resolve(TOpenDocument& document) {
    document.Kind = document.OpenKind;
    document.Key = baseKey_;
    document.Skipped = false;
    if (document.Path.empty()) {
        return;
    }
    TProjectInputs& project = Project();
    const std::shared_ptr<const TProjectConfig> config = project.RunConfig({document.Path});
    if (project.Skip(document.Path)) {
        document.Skipped = true; // under the project's ignore-paths
        return;
    }
    if (!IsFormFile(document.Path) && (config->PascalExtensions || config->CppExtensions)) {
        document.Kind = project.KindOf(document.Path);
    }
    if (config->Profile) {
        // A profile other than "code" switches the code profile off for this document. Without the
        // setting the server's own profile stays in the key.
        document.Key.CodeProfile = *config->Profile == "code";
    }
    if (config->Language) {
        if (const std::optional<std::string> file = LanguageDictionary(*config->Language)) {
            document.Key.MainDictionaries = {*file};
        } else {
            // A language that is not known is shown to the user and otherwise passed over: the key
            // keeps the dictionaries the server was started with, and the check goes on.
            ShowMessage(1, "lexmend: " + config->File + ": language takes " + LanguageNames() +
                               " or a NAME.zvm file");
        }
    }
}

void TLspServer::StartWorkspaceWalk() {
    if (root_.empty() || !DirectoryExists(root_)) {
        return;
    }
    // The thread gets its own copy of the root and makes its own project inputs, scanners and
    // vocabulary. This object is all it shares with the server, and its vocabulary is reached
    // under the lock from both sides.
    walk_ = std::make_shared<TWalk>();
    walker_ = std::jthread([walk = walk_, root = root_](std::stop_token stop) {
        try {
            // The files a check of the folder would take: its projects'
            // extensions and ignore-paths hold.
            TProjectInputs project(TProjectOptions{});
            TInputRules rules;
            rules.KindOf = [&](const std::string& path) { return project.KindOf(path); };
            rules.Skip = [&](const std::string& path) {
                // Once a stop is requested every path counts as skipped, so the collecting runs
                // out quickly instead of going through the rest of the tree.
                return stop.stop_requested() || project.Skip(path);
            };
            const std::vector<TCheckInput> inputs = CollectInputs({root}, std::nullopt, rules);
            auto vocabulary = std::make_shared<TProjectVocabulary>();
            TIdentifierScanner pascal(0), cpp(1);
            for (const TCheckInput& input : inputs) {
                if (stop.stop_requested()) {
                    return;
                }
                if (!input.Error.empty() || input.Form) {
                    continue;
                }
                // The limit is 16 MiB, and a file of exactly that size is still read. When the
                // size cannot be had, file_size sets the error and the file is passed over.
                constexpr std::uintmax_t kLargest = 16u << 20; // no generated giants
                std::error_code error;
                if (fs::file_size(input.Path, error) > kLargest || error) {
                    continue;
                }
                if (const std::optional<std::string> text = ReadFileToString(input.Path)) {
                    (input.Language == TSourceLanguage::Cpp ? cpp : pascal)
                        .Scan(*text, *vocabulary);
                }
                vocabulary->Add(fs::path(input.Path).stem().string()); // a unit's name
            }
            // The vocabulary is handed over in one move at the end, so the server sees either
            // nothing or all of the walk's words, never a part.
            const std::lock_guard guard(walk->Lock);
            walk->Vocabulary = std::move(vocabulary);
        } catch (const std::exception&) {
            // A folder that cannot be walked adds nothing.
        }
    });
}

void TLspServer::TakeWorkspaceVocabulary() {
    if (!walk_) {
        return;
    }
    std::shared_ptr<TProjectVocabulary> walked;
    {
        const std::lock_guard guard(walk_->Lock);
        // The move leaves the shared pointer empty. The lock is held for this step alone, and the
        // merging is done after it is released.
        walked = std::move(walk_->Vocabulary);
    }
    if (!walked) {
        return;
    }
    // With walk_ gone, CheckLines may split a large unit into copies again. Merging has to come
    // before RecheckKnownWords, which compares the vocabulary's size with the one it saw last.
    walk_.reset();
    vocabulary_->Merge(*walked);
    RecheckKnownWords();
    for (auto& [uri, document] : documents_) {
        // A document without line states has not been checked, so it has no findings that the new
        // words could settle.
        if (document.DirtyFrom >= 0 && !document.Lines.empty()) {
            Publish(document);
        }
    }
}

// Made at the first use and kept until a save, a watched file's change or a word added to the
// project drops it. Resetting project_ is thus all it takes to have the configuration and its word
// lists read again.
TProjectInputs& TLspServer::Project() {
    if (!project_) {
        TProjectOptions options;
        project_ = std::make_unique<TProjectInputs>(options);
    }
    return *project_;
}

// Builds the whole document before it touches documents_, so bad parameters leave the map as it
// was. The kind comes from the file name for forms, then from the client's language id, then from
// the file's extension. When none fits it stays empty, and unless the project assigns one, an
// empty list of diagnostics is published.
void TLspServer::DidOpen(const json& params) {
    const json& item = Member(params, "textDocument");
    TOpenDocument document;
    document.Uri = StringMember(item, "uri");
    document.Path = PathOfUri(document.Uri);
    const json& language = Member(item, "languageId");
    if (IsFormFile(document.Path)) {
        document.OpenKind = TFileKind{TSourceLanguage::Pascal, true};
    } else if (auto kind = KindByLanguageId(language.is_string() ? language.get<std::string>()
                                                                 : std::string())) {
        document.OpenKind = kind;
    } else if (auto byName = LanguageOfFile(document.Path)) {
        document.OpenKind = TFileKind{*byName, false};
    }
    const json& version = Member(item, "version");
    document.Version = version.is_number_integer() ? version.get<int>() : 0;
    document.Text = std::make_unique<TLspDocument>(StringMember(item, "text"), encoding_);
    const std::string uri = document.Uri;
    directives_.erase(uri);
    TOpenDocument& open = documents_[uri] = std::move(document);
    Publish(open);
}

// Applies the changes in the order given, each to the text the one before left behind, and keeps
// the line states in step so that Check reads just the changed lines again. The rule to keep is
// that there are as many line states as lines; when that cannot be had, the states are cleared and
// all is checked.
void TLspServer::DidChange(const json& params) {
    const std::string uri = StringMember(Member(params, "textDocument"), "uri");
    auto it = documents_.find(uri);
    if (it == documents_.end()) {
        return;
    }
    TOpenDocument& document = it->second;
    const json& changes = Member(params, "contentChanges");
    if (!changes.is_array()) {
        throw EBadParams("didChange needs contentChanges");
    }
    for (const json& change : changes) {
        const std::string text = StringMember(change, "text");
        const json& range = Member(change, "range");
        if (!range.is_object() || document.Lines.empty() ||
            document.Lines.size() != static_cast<std::size_t>(document.Text->LineCount())) {
            if (range.is_object()) {
                document.Text->Replace(PositionOf(Member(range, "start")),
                                       PositionOf(Member(range, "end")), text);
            } else {
                document.Text->SetText(text);
            }
            document.Lines.clear(); // checked from scratch
            document.MayHoldDirectives.reset();
            continue;
        }
        const TLspPosition from = PositionOf(Member(range, "start"));
        const TLspPosition to = PositionOf(Member(range, "end"));
        const int before = document.Text->LineCount();
        document.Text->Replace(from, to, text);
        const int after = document.Text->LineCount();
        // The lines from the one before the change (whose line end a CR LF
        // split or joined may move) to the change's last line are new; the
        // lines after it are the old ones, moved.
        const int first = std::max(std::min(from.Line, to.Line) - 1, 0);
        const int oldEnd = std::clamp(std::max(from.Line, to.Line) + 1, first, before);
        const int newEnd = std::max(oldEnd + after - before, first);
        auto& lines = document.Lines;
        const bool fresh = first < static_cast<int>(lines.size()) && lines[first].Fresh;
        lines.erase(lines.begin() + first, lines.begin() + oldEnd);
        lines.insert(lines.begin() + first, static_cast<std::size_t>(newEnd - first), TLineState{});
        lines[static_cast<std::size_t>(first)].Fresh = fresh; // it hangs on the lines before
        // A directive lies within one line: text without any stays without
        // unless the new lines bring one.
        if (document.MayHoldDirectives == false) {
            // Just the replaced lines are searched, which spares a search of the whole text at
            // each key stroke.
            const std::size_t begin = document.Text->LineStart(first);
            const std::string_view changed =
                std::string_view(document.Text->Text())
                    .substr(begin, document.Text->LineStart(newEnd) - begin);
            if (TInlineDirectives::MayHold(changed)) {
                document.MayHoldDirectives = true;
            }
        } else {
            // The text held a directive, or it was not known. The change may have removed the last
            // one, so the answer is forgotten and Check searches the whole text again.
            document.MayHoldDirectives.reset();
        }
        if (document.DirtyFrom < 0) {
            document.DirtyFrom = first;
            document.DirtyTo = newEnd;
        } else {
            document.DirtyTo =
                document.DirtyTo >= oldEnd ? document.DirtyTo + after - before : newEnd;
            document.DirtyTo = std::max(document.DirtyTo, newEnd);
            document.DirtyFrom = std::min(document.DirtyFrom, first);
        }
    }
    const json& version = Member(Member(params, "textDocument"), "version");
    if (version.is_number_integer()) {
        document.Version = version.get<int>();
    }
    Publish(document);
}

void TLspServer::DidClose(const json& params) {
    const std::string uri = StringMember(Member(params, "textDocument"), "uri");
    directives_.erase(uri);
    if (documents_.erase(uri) > 0) {
        // The client keeps the diagnostics of a URI until new ones come, so an empty list is sent
        // to clear them. A URI that was not open gets no message.
        Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    }
}

// One line in the code page the checker works in, without its line end. Check gathers these for
// the scan of directives, while the check itself takes its text from Source.
std::string TLspServer::CheckLine(const TOpenDocument& document, int line) const {
    std::string_view text = document.Text->Line(line);
    if (line == 0 && text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // the byte order mark is no character of the text
    }
    std::string out = TCodePage::Active().FromUtf8(text, nullptr, '?');
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

void TLspServer::Place(const TOpenDocument& document, int line, TLineFinding& f,
                       TLspDocument::TColumnCursor& cursor) const {
    // A byte order mark is a character of the line for the client.
    const int shift = line == 0 && document.Text->Line(0).starts_with("\xEF\xBB\xBF") ? 1 : 0;
    const std::string& spelling = f.Spelling.empty() ? f.Word : f.Spelling;
    f.Start = document.Text->CharacterOfColumn(line, f.Column + shift, cursor);
    // The length is that of the spelling in the text, not of the word: "E&xit" covers five
    // characters although the word is "Exit". With "naïve" at column 4 after plain ASCII, the
    // range is 4 to 9 in UTF-16 and 4 to 10 in UTF-8.
    f.End = f.Start + document.Text->Units(spelling);
}

// Nothing is checked here. A text has at least one line, so an empty list of states can never
// match the line count, and the next publishing checks the document from scratch.
void TLspServer::RecheckAll() {
    for (auto& [uri, document] : documents_) {
        document.Lines.clear();
    }
}

// Brings the line states up to date with the text and the project's rules. It checks all lines
// when there are no matching states, the changed ones when a range is marked, and nothing when
// neither holds. Kind must be set, which Publish makes sure of before it calls.
void TLspServer::Check(TOpenDocument& document) {
    const int count = document.Text->LineCount();
    std::shared_ptr<const TFileRules> rules;
    {
        // Without a path the name "." inside the workspace folder stands in for a file there, so
        // an unsaved document gets the rules of that folder.
        const std::string where =
            !document.Path.empty() ? document.Path : (root_.empty() ? "." : root_ + "/.");
        rules = Project().RulesFor(where);
    }
    // Of the rules this comparison takes Comments alone, because it changes which words the
    // checker meets. The word lists are applied later, in Reported, to findings that are already
    // there.
    if (!document.Rules || document.Rules->Comments != rules->Comments) {
        document.Lines.clear(); // comments are checked or not now
    }
    document.Rules = rules;
    // A NUL byte in the first block marks a binary file, which is skipped.
    if (document.Text->Text().find('\0') < 8192) {
        document.Lines.assign(static_cast<std::size_t>(count), TLineState{});
        document.Skipped = true;
        document.DirtyFrom = document.DirtyTo = -1;
        return;
    }
    // The file's directives, when it may hold any.
    if (!document.MayHoldDirectives) {
        document.MayHoldDirectives = TInlineDirectives::MayHold(document.Text->Text());
    }
    const bool mayHoldDirectives = !document.Kind->Form && *document.MayHoldDirectives;
    if (mayHoldDirectives) {
        // The source run skips what the unit's directives disable, reading
        // them from the text it is given: a part of the unit would not do.
        document.Lines.clear();
    }
    if (document.Kind->Form) {
        CheckForm(document);
    } else if (document.Lines.size() != static_cast<std::size_t>(count)) {
        document.Lines.assign(static_cast<std::size_t>(count), TLineState{});
        CheckLines(document, 0, count, !mayHoldDirectives);
    } else if (document.DirtyFrom >= 0) {
        int from = std::min(document.DirtyFrom, count - 1);
        while (from > 0 && !document.Lines[static_cast<std::size_t>(from)].Fresh) {
            --from;
        }
        CheckLines(document, from, std::min(document.DirtyTo, count), false);
    }
    document.DirtyFrom = document.DirtyTo = -1;
    if (mayHoldDirectives) {
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            lines.push_back(CheckLine(document, i));
        }
        directives_[document.Uri] = TInlineDirectives::Scan(lines, document.Kind->Language);
    } else {
        directives_.erase(document.Uri);
    }
}

std::string TLspServer::Source(const TOpenDocument& document, int from, int to) const {
    std::size_t begin = document.Text->LineStart(from);
    if (from == 0 && document.Text->Text().starts_with("\xEF\xBB\xBF")) {
        begin = 3; // the byte order mark is no character of the text
    }
    const std::size_t end = std::max(begin, document.Text->LineStart(to));
    std::string text = TCodePage::Active().FromUtf8(
        std::string_view(document.Text->Text()).substr(begin, end - begin), nullptr, '?');
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

TLspServer::TLineFinding TLspServer::Finding(const TOpenDocument& document, int line,
                                             TWordStop& stop,
                                             TLspDocument::TColumnCursor& cursor) const {
    const TCodePage& page = TCodePage::Active();
    TLineFinding f;
    f.Column = stop.Column;
    f.Word = page.ToUtf8(stop.Word);
    if (!stop.Spelling.empty()) {
        f.Spelling = page.ToUtf8(stop.Spelling);
    }
    if (!stop.Correction.empty()) {
        f.Correction = page.ToUtf8(stop.Correction);
    }
    // The word is moved out last, since its UTF-8 form is made from it above. The code page form
    // is kept because the vocabulary, the directives and the checker's Suggest are asked with it.
    f.CodePageWord = std::move(stop.Word);
    Place(document, line, f, cursor);
    return f;
}

// Checks the lines from..to-1 as if the text began there, then moves the line numbers up by
// `from`. It changes nothing in the document, so it can run in a forked copy as well as here.
// Stops beyond the range are dropped, but Fresh may name `to` itself, which tells that the run
// ended outside everything.
TLspServer::TPartCheck TLspServer::CheckPart(const TOpenDocument& document, TSourceChecker& checker,
                                             int from, int to) const {
    TPartCheck part;
    part.From = from;
    part.To = to;
    std::vector<TWordStop> stops =
        checker.Check(Source(document, from, to), document.Kind->Language);
    part.Findings.reserve(stops.size());
    TLspDocument::TColumnCursor cursor;
    for (TWordStop& stop : stops) {
        const int line = from + stop.Line;
        if (line >= from && line < to) {
            part.Findings.emplace_back(line, Finding(document, line, stop, cursor));
        }
    }
    part.Fresh = checker.FreshLines();
    for (int& line : part.Fresh) {
        line += from;
    }
    return part;
}

namespace {

// A part's findings and fresh lines as bytes (from a copy of the process).
template <typename TPart> std::string EncodePart(const TPart& part) {
    std::string out;
    // The sum is exact, so the buffer is allocated once. Eight bytes are the two counts, and the
    // 32 of a finding are its four numbers and four text lengths. A finding with a plain
    // five-letter word, stored in both encodings, takes 42 bytes.
    std::size_t size = 8 + part.Fresh.size() * 4;
    for (const auto& [line, f] : part.Findings) {
        size +=
            32 + f.CodePageWord.size() + f.Word.size() + f.Spelling.size() + f.Correction.size();
    }
    out.reserve(size);
    PutNumber(out, static_cast<std::uint32_t>(part.Findings.size()));
    for (const auto& [line, f] : part.Findings) {
        PutNumber(out, static_cast<std::uint32_t>(line));
        PutNumber(out, static_cast<std::uint32_t>(f.Column));
        PutNumber(out, static_cast<std::uint32_t>(f.Start));
        PutNumber(out, static_cast<std::uint32_t>(f.End));
        PutText(out, f.CodePageWord);
        PutText(out, f.Word);
        PutText(out, f.Spelling);
        PutText(out, f.Correction);
    }
    PutNumber(out, static_cast<std::uint32_t>(part.Fresh.size()));
    for (const int line : part.Fresh) {
        PutNumber(out, static_cast<std::uint32_t>(line));
    }
    return out;
}

// The part back from its bytes; false for bytes that are not a part's.
template <typename TPart> bool DecodePart(std::string_view bytes, TPart& part) {
    // Reads in exactly the order EncodePart writes, so a field added to one must be added to the
    // other. From and To of the part must be set beforehand, as the lines are tested against them.
    // After a false result the part may be half filled, and the caller checks it again.
    TBytesReader in(bytes);
    std::uint32_t count = 0;
    // A finding takes at least 32 bytes, so a count above Left() / 32 cannot be true. Testing it
    // first keeps a garbled count from asking for a huge allocation.
    if (!in.Number(count) || count > in.Left() / 32) {
        return false;
    }
    part.Findings.resize(count);
    for (auto& [line, f] : part.Findings) {
        if (!in.Int(line) || !in.Int(f.Column) || !in.Int(f.Start) || !in.Int(f.End) ||
            !in.Text(f.CodePageWord) || !in.Text(f.Word) || !in.Text(f.Spelling) ||
            !in.Text(f.Correction) || line < part.From || line >= part.To) {
            return false;
        }
    }
    // The fresh lines are the last thing in the bytes and must use them up exactly. After this
    // test the reads in the loop below cannot run short.
    if (!in.Number(count) || count != in.Left() / 4 || in.Left() % 4 != 0) {
        return false;
    }
    part.Fresh.resize(count);
    for (int& line : part.Fresh) {
        in.Int(line);
    }
    return true;
}

} // namespace

TLspServer::TPartCheck TLspServer::CheckInParts(const TOpenDocument& document,
                                                TSourceChecker& checker, int parts,
                                                const std::function<void()>& beside) const {
    // The lines are split into `parts` parts, checked at once: the first
    // here, the others in copies of the process (each converts and places
    // what it finds itself). Each part's run begins as if outside
    // everything; a part counts from the first line where both its run and
    // the run before stand outside everything (from there the two give the
    // same stops), and the lines before are checked again here from the
    // last such line of the run before.
    const int count = document.Text->LineCount();
    std::vector<TPartCheck> checked(static_cast<std::size_t>(parts));
    std::vector<char> decoded(checked.size(), 0);
    for (std::size_t i = 0; i < checked.size(); ++i) {
        // The bounds of neighbouring parts come from the same formula, so they meet without gap or
        // overlap: 3500 lines in 3 parts give 0 to 1166, 1166 to 2333 and 2333 to 3500. The
        // product is formed as long long because it could leave the range of int.
        checked[i].From =
            static_cast<int>(static_cast<long long>(count) * static_cast<long long>(i) / parts);
        checked[i].To =
            static_cast<int>(static_cast<long long>(count) * static_cast<long long>(i + 1) / parts);
    }
    RunInCopies(
        checked.size(),
        [&](std::size_t i) -> std::string {
            if (i > 0) {
                return EncodePart(CheckPart(document, checker, checked[i].From, checked[i].To));
            }
            // RunInCopies starts its copies before it calls task 0, so the scanning thread begins
            // after the last fork of this process. Called any earlier, it would have the process
            // forked while a second thread runs, which a copy does not carry over.
            beside();
            checked[0] = CheckPart(document, checker, checked[0].From, checked[0].To);
            decoded[0] = 1;
            // Part 0 is stored directly, so its result is left empty; `arrived` is called for the
            // copies' results alone.
            return {};
        },
        std::chrono::seconds(2),
        // Each copy's part is decoded as it comes, while the others still work.
        [&](std::size_t i, std::string& bytes) {
            decoded[i] = DecodePart(bytes, checked[i]);
            bytes.clear();
        });
    std::size_t findings = 0;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        TPartCheck& part = checked[i];
        if (!decoded[i]) {
            part = CheckPart(document, checker, part.From, part.To); // the copy failed
        }
        if (part.Fresh.empty()) {
            return CheckPart(document, checker, 0,
                             count); // the checker cannot tell where a run may begin
        }
        findings += part.Findings.size();
    }
    TPartCheck whole;
    whole.To = count;
    whole.Findings.reserve(findings);
    // Moves everything before line `end` into the whole. Parts are kept in ascending order, which
    // leaves the findings and fresh lines sorted, as the search with binary_search and the use of
    // back() need them.
    const auto keep = [&](TPartCheck& part, int end) {
        for (auto& finding : part.Findings) {
            if (finding.first < end) {
                whole.Findings.push_back(std::move(finding));
            }
        }
        for (const int line : part.Fresh) {
            if (line < end) {
                whole.Fresh.push_back(line);
            }
        }
    };
    TPartCheck run = std::move(checked[0]);
    for (std::size_t i = 1; i < checked.size(); ++i) {
        TPartCheck& next = checked[i];
        if (run.Fresh.back() == run.To) {
            keep(run, run.To); // the run ended outside everything
            run = std::move(next);
            continue;
        }
        const int last = run.Fresh.back();
        keep(run, last);
        TPartCheck again = CheckPart(document, checker, last, next.To);
        int meet = -1;
        for (const int line : again.Fresh) {
            if (line >= next.From &&
                std::binary_search(next.Fresh.begin(), next.Fresh.end(), line)) {
                meet = line;
                break;
            }
        }
        if (meet < 0) {
            // The two runs never stood outside everything on the same line, so the copy's part is
            // of no use. The repeated check reaches to that part's end and takes its place.
            run = std::move(again);
            continue;
        }
        keep(again, meet);
        std::erase_if(next.Findings, [&](const auto& finding) { return finding.first < meet; });
        std::erase_if(next.Fresh, [&](int line) { return line < meet; });
        next.From = meet;
        run = std::move(next);
    }
    // INT_MAX keeps a fresh entry equal to the line count as well, which lies one past the last
    // line.
    keep(run, INT_MAX);
    return whole;
}

void TLspServer::CheckLines(TOpenDocument& document, int from, int to, bool inParts) {
    auto& lines = document.Lines;
    const int count = static_cast<int>(lines.size());
    // This call comes before any use of settings_.CodeProfile below, since it sets that to the
    // document's own profile.
    TSourceChecker& checker = CheckerFor(document.Key);
    checker.SetComments(document.Rules->Comments);
    // The old run must have stood outside everything where this one ends.
    while (to < count && !lines[static_cast<std::size_t>(to)].Fresh) {
        ++to;
    }
    const int language = static_cast<int>(document.Kind->Language);
    std::unique_ptr<TIdentifierScanner>& scanner = scanners_[language == 1 ? 1 : 0];
    for (;;) {
        // A whole large unit is checked in parts at once (none while the
        // workspace is walked: the copies of the process are made from one
        // thread).
        const std::size_t size = document.Text->LineStart(to) - document.Text->LineStart(from);
        const int parts = inParts && from == 0 && to == count && !walk_
                              ? std::min({kMostParts, UsableProcessors(),
                                          static_cast<int>(size / kPartBytes), count / kPartLines})
                              : 1;
        // The text's identifiers join the vocabulary before it is checked;
        // a large text is scanned beside its check instead, and the lines
        // that hold a word it brings are checked again afterwards.
        const bool beside = settings_.CodeProfile && (parts > 1 || size >= kScanBeside);
        std::string text;
        if (parts == 1) {
            text = Source(document, from, to);
            if (settings_.CodeProfile && !beside) {
                vocabulary_->Merge(UnitIdentifiers(text, language));
            }
        }
        if (beside && !scanner) {
            // One scanner for each language is made at its first use and kept for later checks.
            scanner = std::make_unique<TIdentifierScanner>(language);
        }
        TProjectVocabulary scanned;
        std::jthread scan;
        const auto scanBeside = [&] {
            if (beside) {
                // The thread writes into `scanned`, not into the shared vocabulary, which the
                // checker is reading at the same time. It also refers to `text` when the unit is
                // checked in one piece. Both are declared before the thread, so they are still
                // there when it is joined.
                scan = std::jthread([&, s = scanner.get()] {
                    s->Scan(parts > 1 ? Source(document, from, to) : text, scanned);
                });
            }
        };
        TPartCheck checked;
        try {
            if (parts > 1) {
                checked = CheckInParts(document, checker, parts, scanBeside);
            } else {
                scanBeside();
                checked = CheckPart(document, checker, from, to);
            }
        } catch (...) {
            if (scan.joinable()) {
                scan.join();
            }
            throw;
        }
        if (scan.joinable()) {
            scan.join();
            // Merged after the join, when neither thread uses the vocabulary any more. The
            // findings of this check may include words just learned; Publish has them marked by
            // RecheckKnownWords and checks those lines once more.
            vocabulary_->Merge(scanned);
        }
        const std::vector<int>& fresh = checked.Fresh;
        if (fresh.empty() && (from > 0 || to < count)) {
            // The checker cannot tell where a check may begin: all of it.
            from = 0;
            // With the range at its widest this branch is not entered again, so an empty list of
            // fresh lines ends the loop on the second pass.
            to = count;
            continue;
        }
        if (to < count && (fresh.empty() || fresh.back() != to)) {
            // The run ends inside something the change opened: on to the
            // next line where the old run stood outside everything, at
            // least as far again.
            int next = std::min(to + std::max(to - from, 16), count);
            // The range at least doubles or grows by 16 lines each time, so an opened comment that
            // runs on for long takes few repeats. From 100 to 102 the next end is 118 or the next
            // fresh line after it, and from 118 the one after is 136.
            while (next < count && !lines[static_cast<std::size_t>(next)].Fresh) {
                ++next;
            }
            to = next;
            continue;
        }
        for (int i = from; i < to; ++i) {
            // The states are replaced only once a run has been accepted. Until then the old ones
            // are needed, as their Fresh marks decide where a longer run may end.
            lines[static_cast<std::size_t>(i)] = TLineState{};
        }
        for (const int line : fresh) {
            // Fresh may hold the line count itself when the run ended outside everything at the
            // end of the text, and there is no state for that.
            if (line < count) {
                lines[static_cast<std::size_t>(line)].Fresh = true;
            }
        }
        for (auto& [line, f] : checked.Findings) {
            lines[static_cast<std::size_t>(line)].Findings.push_back(std::move(f));
        }
        break;
    }
    if (settings_.CodeProfile) {
        const std::string name =
            fs::path(document.Path.empty() ? document.Uri : document.Path).stem().string();
        vocabulary_->Add(name);
    }
}

// A form is checked whole each time, through CheckFile, with the open text put into the input. The
// report counts lines and columns from 1 and the line states count from 0, hence the subtractions.
// An error in the report is thrown, and Publish shows it.
void TLspServer::CheckForm(TOpenDocument& document) {
    const int count = document.Text->LineCount();
    document.Lines.assign(static_cast<std::size_t>(count), TLineState{});
    TCheckInput input;
    input.Path = document.Path.empty() ? document.Uri : document.Path;
    input.Language = TSourceLanguage::Pascal;
    input.Form = true;
    input.Bytes = std::make_shared<const std::string>(document.Text->Text());
    input.Rules = document.Rules;
    TFileReport report = CheckFile(input, CheckerFor(document.Key), settings_);
    if (!report.Error.empty()) {
        throw Exception(report.Error);
    }
    const TCodePage& page = TCodePage::Active();
    TLspDocument::TColumnCursor cursor;
    for (TFinding& finding : report.Findings) {
        const int line = finding.Line - 1;
        if (line < 0 || line >= count) {
            continue;
        }
        TLineFinding f;
        f.Column = finding.Column - 1;
        f.CodePageWord = page.FromUtf8(finding.Word, nullptr, '?');
        f.Word = std::move(finding.Word);
        f.Spelling = std::move(finding.Spelling);
        Place(document, line, f, cursor);
        document.Lines[static_cast<std::size_t>(line)].Findings.push_back(std::move(f));
    }
}

// Findings are filtered when they are shown and not when they are made, so ignoring a word or
// changing a word list needs no new check. Publish and CodeActions both ask here, which keeps the
// actions in line with the diagnostics on show.
bool TLspServer::Reported(const TOpenDocument& document, const TLineFinding& f) const {
    if ((!ignored_.Empty() && ignored_.Contains(f.Word)) ||
        (document.Rules && !document.Rules->Words.Empty() &&
         document.Rules->Words.Contains(f.Word))) {
        return false;
    }
    return true;
}

void TLspServer::RecheckKnownWords() {
    // The size alone tells whether there is anything new, which makes the usual call cheap. This
    // function only marks lines as dirty; checking them is left to Publish.
    if (!settings_.CodeProfile || vocabulary_->Size() == vocabularySize_) {
        return;
    }
    // The vocabulary only grows: a line that holds a word it has come to
    // hold is checked again (the word may still be reported, as an
    // excluded word is).
    vocabularySize_ = vocabulary_->Size();
    for (auto& [uri, document] : documents_) {
        if (document.Kind && document.Kind->Form) {
            continue;
        }
        for (std::size_t i = 0; i < document.Lines.size(); ++i) {
            for (const TLineFinding& f : document.Lines[i].Findings) {
                if (vocabulary_->Contains(f.CodePageWord)) {
                    const int line = static_cast<int>(i);
                    document.DirtyFrom =
                        document.DirtyFrom < 0 ? line : std::min(document.DirtyFrom, line);
                    document.DirtyTo = std::max(document.DirtyTo, line + 1);
                    break;
                }
            }
        }
    }
}

namespace {

// Text inside a JSON string, escaped.
void AppendJsonText(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendJsonText(out, text);
    out += '"';
}

void AppendInt(std::string& out, int value) {
    // An int takes at most 11 characters with its sign, so the conversion cannot run out of room
    // and its error code need not be looked at.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

} // namespace

namespace {
bool SameKind(const std::optional<TFileKind>& a, const std::optional<TFileKind>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->Language == b->Language && a->Form == b->Form));
}
} // namespace

// Resolves how the document is to be checked, checks what needs it, and sends the complete list of
// diagnostics, which replaces the client's earlier one. A document that is skipped, has no kind or
// failed to check gets an empty list, so no stale marks stay behind.
void TLspServer::Publish(TOpenDocument& document) {
    std::string error;
    // Kept from the last publishing, because Resolve overwrites both. Line states made under
    // another kind, profile or dictionary would not fit and are cleared below.
    const std::optional<TFileKind> kind = document.Kind;
    const TRunKey key = document.Key;
    try {
        Resolve(document);
    } catch (const std::exception& e) {
        error = e.what(); // a faulty project file: nothing is checked
        document.Kind.reset();
    }
    if (!SameKind(kind, document.Kind) || !(key == document.Key)) {
        document.Lines.clear(); // checked as something else now
    }
    if (document.Kind && !document.Skipped) {
        try {
            Check(document);
            RecheckKnownWords();
            if (document.DirtyFrom >= 0) {
                // The first check may have taught the vocabulary words that it had just reported
                // itself. The second one reads just the range that was marked for them.
                Check(document);
            }
        } catch (const std::exception& e) {
            error = e.what();
            // Without states the next publishing starts from scratch, so an error that has gone by
            // then leaves no half-finished result.
            document.Lines.clear();
        }
    }
    if (!error.empty()) {
        ShowMessage(1,
                    "lexmend: " + (error.starts_with(document.Path + ":") || document.Path.empty()
                                       ? error
                                       : document.Path + ": " + error));
    }
    // The message is written as text: a unit holds thousands of findings.
    std::size_t findings = 0;
    for (const TLineState& state : document.Lines) {
        findings += state.Findings.size();
    }
    // The buffer is kept from one message to the next: a large one is not
    // mapped and faulted in anew each time.
    std::string& body = publishBody_;
    body.clear();
    body.reserve(256 + document.Uri.size() + findings * 224); // one finding takes about 200 bytes
    body += R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
    AppendJsonString(body, document.Uri);
    body += R"(,"version":)";
    AppendInt(body, document.Version);
    body += R"(,"diagnostics":[)";
    const auto found = directives_.find(document.Uri);
    const TInlineDirectives* directives = found == directives_.end() ? nullptr : &found->second;
    bool first = true;
    for (std::size_t i = 0; i < document.Lines.size() && !document.Skipped; ++i) {
        const int line = static_cast<int>(i);
        if (directives && directives->LineDisabled(line)) {
            continue;
        }
        for (TLineFinding& f : document.Lines[i].Findings) {
            if (!Reported(document, f) ||
                (directives && (directives->Words().Contains(f.CodePageWord) ||
                                directives->InDirective(line, f.Column)))) {
                continue;
            }
            body += first ? "" : ",";
            first = false;
            // Each finding keeps its diagnostic, made again from its line
            // on when lines put in or taken out above it moved it.
            if (f.DiagnosticLine != line) {
                if (f.Diagnostic.empty()) {
                    f.Diagnostic = R"({"severity":3,"code":"misspelled","source":"lexmend")";
                    f.Diagnostic += R"(,"message":"misspelled \")";
                    AppendJsonText(f.Diagnostic, f.Word);
                    f.Diagnostic += R"(\"","data":{"word":")";
                    AppendJsonText(f.Diagnostic, f.Word);
                    f.Diagnostic += R"("},"range":{"start":{"line":)";
                    f.DiagnosticHead = f.Diagnostic.size();
                } else {
                    f.Diagnostic.resize(f.DiagnosticHead);
                }
                AppendInt(f.Diagnostic, line);
                f.Diagnostic += R"(,"character":)";
                AppendInt(f.Diagnostic, f.Start);
                f.Diagnostic += R"(},"end":{"line":)";
                AppendInt(f.Diagnostic, line);
                f.Diagnostic += R"(,"character":)";
                AppendInt(f.Diagnostic, f.End);
                f.Diagnostic += "}}}";
                f.DiagnosticLine = line;
            }
            body += f.Diagnostic;
        }
    }
    body += "]}}";
    if (writer_) {
        // The message must go out before the loop below, because publishing another document
        // clears and refills the same buffer.
        writer_->Write(body);
    }
    // Words of this check that are in the vocabulary now may be accepted in
    // the other documents.
    for (auto& [uri, other] : documents_) {
        if (&other != &document && other.DirtyFrom >= 0 && !other.Lines.empty()) {
            Publish(other);
        }
    }
}

void TLspServer::PublishAll() {
    for (auto& [uri, document] : documents_) {
        Publish(document);
    }
}

json TLspServer::Range(int line, const TLineFinding& f) const {
    return {{"start", {{"line", line}, {"character", f.Start}}},
            {"end", {{"line", line}, {"character", f.End}}}};
}

// Gives the text to put in place of the finding, or nothing when no correct edit can be made.
// Where the text spells the word plainly, the suggestion is used as it is. Otherwise it goes
// through the literal's own syntax, and CodeActions leaves out a suggestion that yields nothing.
std::optional<std::string> TLspServer::Replacement(const TOpenDocument& document, int lineIndex,
                                                   const TLineFinding& f,
                                                   const std::string& utf8) const {
    const std::string& spelling = f.Spelling.empty() ? f.Word : f.Spelling;
    const std::string_view line = document.Text->Line(lineIndex);
    const int shift = lineIndex == 0 && line.starts_with("\xEF\xBB\xBF") ? 1 : 0;
    const std::size_t at = ByteOfColumn(line, f.Column + shift);
    // The finding must still stand where its column says, or the edit would overwrite other text.
    if (line.compare(at, spelling.size(), spelling) != 0) {
        return std::nullopt;
    }
    if (spelling == f.Word) {
        return utf8;
    }
    // The word as the literal spells it ("doesn''t", "E&xit", "\x41"): the
    // replacement is written the same way, in the document's own text.
    const TCodePage& page = TCodePage::Active();
    const std::string source = page.FromUtf8(spelling, nullptr, '?');
    const TLiteralSyntax syntax = document.Kind && document.Kind->Language == TSourceLanguage::Cpp
                                      ? TLiteralSyntax::CDouble
                                      : TLiteralSyntax::Pascal;
    const TLiteralText literal(source, 0, static_cast<int>(source.size()), syntax);
    // The spelling is decoded and compared with the word as a test that this syntax reads it as
    // the checker did. If it does not, encoding the replacement the same way would be a guess.
    if (literal.Text != page.FromUtf8(f.Word, nullptr, '?')) {
        return std::nullopt;
    }
    std::size_t lost = 0;
    const std::string replacement = page.FromUtf8(utf8, &lost, '?');
    // A character that the code page lacks would have become a question mark in the user's source,
    // so no edit is offered.
    if (lost > 0) {
        return std::nullopt;
    }
    const TLiteralText::TEncoded encoded =
        literal.Encode(source, 0, static_cast<int>(literal.Text.size()), replacement);
    return page.ToUtf8(encoded.Bytes);
}

std::vector<std::string> TLspServer::Suggestions(const TOpenDocument& document,
                                                 const TLineFinding& f) {
    std::vector<std::string> out;
    // Five suggestions are the default and the most; a project may ask for fewer, and 0 switches
    // them off without asking the checker.
    const int maximum =
        std::clamp(document.Rules ? document.Rules->Suggestions.value_or(5) : 5, 0, 5);
    if (maximum == 0) {
        return out;
    }
    // The project's own correction comes first, then the one the checker gave with the finding,
    // then its suggestions. A correction takes one of the places, so of five suggestions at most
    // four follow it, and one equal to it is not listed twice.
    std::string correction = document.Rules ? document.Rules->CorrectionFor(f.Word) : "";
    if (correction.empty()) {
        correction = f.Correction;
    }
    if (!correction.empty()) {
        out.push_back(correction);
    }
    const TCodePage& page = TCodePage::Active();
    for (const std::string& s : CheckerFor(document.Key).Suggest(f.CodePageWord, maximum)) {
        if (static_cast<int>(out.size()) >= maximum) {
            break;
        }
        std::string utf8 = page.ToUtf8(s);
        if (std::find(out.begin(), out.end(), utf8) == out.end()) {
            out.push_back(std::move(utf8));
        }
    }
    return out;
}

json TLspServer::CodeActions(const json& params) {
    const std::string uri = StringMember(Member(params, "textDocument"), "uri");
    const json& range = Member(params, "range");
    const TLspPosition from = PositionOf(Member(range, "start"));
    const TLspPosition to = PositionOf(Member(range, "end"));
    json actions = json::array();
    auto it = documents_.find(uri);
    if (it == documents_.end() || it->second.Skipped) {
        return actions;
    }
    TOpenDocument& document = it->second;
    const auto found = directives_.find(document.Uri);
    const TInlineDirectives* directives = found == directives_.end() ? nullptr : &found->second;
    // The client may ask past the lines that were checked, or before any were. The last line is
    // then -1 or the last known one, and the loop does not read past the states.
    const int last = std::min(to.Line, static_cast<int>(document.Lines.size()) - 1);
    for (int line = std::max(from.Line, 0); line <= last; ++line) {
        if (directives && directives->LineDisabled(line)) {
            continue;
        }
        for (const TLineFinding& f : document.Lines[static_cast<std::size_t>(line)].Findings) {
            if (!Reported(document, f) ||
                (directives && (directives->Words().Contains(f.CodePageWord) ||
                                directives->InDirective(line, f.Column)))) {
                continue;
            }
            // The finding overlaps the asked range (or holds an empty one).
            const bool before = line == from.Line && f.End < from.Character;
            // Touching the range is enough: for a word from 4 to 9 the cursor at 9 still gets the
            // actions, at 10 it does not. Lines between the first and the last are inside the
            // range whatever their columns are.
            const bool after = line == to.Line && f.Start > to.Character;
            if (before || after) {
                continue;
            }
            const json r = Range(line, f);
            json diagnostic = {{"range", r},
                               {"severity", 3},
                               {"code", "misspelled"},
                               {"source", "lexmend"},
                               {"message", "misspelled \"" + f.Word + "\""}};
            bool first = true;
            for (const std::string& s : Suggestions(document, f)) {
                const std::optional<std::string> text = Replacement(document, line, f, s);
                if (!text) {
                    continue;
                }
                json edit = {{"range", r}, {"newText", *text}};
                const std::string title = "Change to \"" + s + "\"";
                // The edit changes the text, and the client then sends the command with the word
                // and the chosen replacement. ExecuteCommand passes them on for learning, and the
                // document's own change comes separately as a didChange.
                json action = {{"title", title},
                               {"kind", "quickfix"},
                               {"diagnostics", json::array({diagnostic})},
                               {"edit", {{"changes", {{uri, json::array({edit})}}}}},
                               {"command",
                                {{"title", title},
                                 {"command", kLearnCommand},
                                 {"arguments", json::array({f.Word, s})}}}};
                if (first) {
                    action["isPreferred"] = true;
                    first = false;
                }
                actions.push_back(std::move(action));
            }
            // The URI goes along so that ExecuteCommand can find the document, and with it the
            // project whose word list is meant.
            const json arguments = json::array({f.Word, uri});
            for (const auto& [title, command] :
                 {std::pair{"Add \"" + f.Word + "\" to the project words", kAddToProjectCommand},
                  std::pair{"Add \"" + f.Word + "\" to my dictionary", kAddToDictionaryCommand},
                  std::pair{"Ignore \"" + f.Word + "\" in this session", kIgnoreCommand}}) {
                actions.push_back(
                    {{"title", title},
                     {"kind", "quickfix"},
                     {"diagnostics", json::array({diagnostic})},
                     {"command",
                      {{"title", title}, {"command", command}, {"arguments", arguments}}}});
            }
        }
    }
    return actions;
}

// Adds the word to the first word list the project names. Where it names none, a list is made
// beside the project file and entered there. The caller must drop project_ afterwards, or the next
// check would still use the lists as they were.
void TLspServer::AddToProjectWords(const std::string& word, const TOpenDocument* document) {
    const std::string where = document && !document->Path.empty()
                                  ? document->Path
                                  : (root_.empty() ? fs::current_path().string() : root_ + "/.");
    std::string projectFile = FindProjectFile(where);
    if (projectFile.empty()) {
        // A project file in the workspace folder (or the document's own).
        const std::string folder = !root_.empty() ? root_ : fs::path(where).parent_path().string();
        projectFile = (fs::path(folder) / std::string(kProjectFileName)).string();
    }
    const TProjectConfig config =
        FileExists(projectFile) ? TProjectConfig::Load(projectFile) : TProjectConfig{};
    if (!config.WordFiles.empty()) {
        AppendToWordList(config.WordFiles.front(), word);
        return;
    }
    const fs::path folder = fs::path(projectFile).parent_path();
    AppendToWordList((folder / ".lexmend-words.txt").string(), word);
    // The key "words" goes into the [lexmend] section (made when missing).
    std::string text = ReadFileToString(projectFile).value_or("");
    const std::string key = "words = .lexmend-words.txt\n";
    std::size_t section = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(at, end - at);
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.starts_with("[lexmend]")) {
            // The position is that of the line after the header, so the key becomes the section's
            // first entry: in a text that starts with "[lexmend]" and a line break it is offset
            // 10. A header that ends the file without a line break gives the text's size.
            section = end == text.size() ? end : end + 1;
            break;
        }
        at = end + 1;
    }
    if (section == std::string::npos) {
        if (!text.empty() && text.back() != '\n') {
            text += '\n';
        }
        // A missing section is put at the top, with an empty line before what was there. The
        // existing lines are kept below it unchanged.
        text = "[lexmend]\n" + key + (text.empty() ? "" : "\n") + text;
    } else {
        if (section == text.size() && !text.empty() && text.back() != '\n') {
            text += '\n';
            // The line break just added moves the end of the text by one, and the key has to go
            // after it, not onto the header's line.
            ++section;
        }
        text.insert(section, key);
    }
    WriteFileAtomic(projectFile, text);
}

json TLspServer::ExecuteCommand(const json& params) {
    const std::string command = StringMember(params, "command");
    const json& arguments = Member(params, "arguments");
    if (!arguments.is_array() || arguments.empty() || !arguments[0].is_string()) {
        throw EBadParams("the command needs the word as its first argument");
    }
    const std::string word = arguments[0].get<std::string>();
    const TOpenDocument* document = nullptr;
    if (arguments.size() > 1 && arguments[1].is_string()) {
        // The learn command passes the replacement as its second argument, not a URI. The lookup
        // then normally finds nothing, which does no harm, as that command does not use the
        // document.
        auto it = documents_.find(arguments[1].get<std::string>());
        document = it == documents_.end() ? nullptr : &it->second;
    }
    if (word.empty() || word.find_first_of("\r\n") != std::string::npos) {
        throw EBadParams("the word is empty or holds a line break");
    }
    if (command == kAddToProjectCommand) {
        AddToProjectWords(word, document);
        // Has the project's files read again, so that the publishing below already knows the word.
        project_.reset();
    } else if (command == kAddToDictionaryCommand) {
        if (!OnAddToDictionary) {
            throw Exception("there is no custom dictionary to add to");
        }
        OnAddToDictionary(Checker(), word);
        RecheckAll(); // the checker accepts the word now
    } else if (command == kLearnCommand) {
        if (arguments.size() < 2 || !arguments[1].is_string() ||
            arguments[1].get<std::string>().empty()) {
            throw EBadParams("the command needs the word and its replacement");
        }
        if (OnLearnReplacement) {
            OnLearnReplacement(Checker(), word, arguments[1].get<std::string>());
        }
        return nullptr; // the edit brings its own change
    } else if (command == kIgnoreCommand) {
        // Kept in memory for this session alone. Reported tests it, so the publishing below hides
        // the word in every open document without a new check.
        ignored_.Add(word);
    } else {
        throw EBadParams("unknown command " + command);
    }
    // Runs before the command is answered, so the client gets the new diagnostics ahead of the
    // result.
    PublishAll();
    return nullptr;
}

void TLspServer::Send(const json& message) {
    if (writer_) {
        // With the replace handler a byte that is not valid UTF-8 becomes the replacement
        // character. The default would throw, and an error answer that repeats such text could
        // then not be sent.
        writer_->Write(message.dump(-1, ' ', false, json::error_handler_t::replace));
    }
}

void TLspServer::Respond(const json& id, json result) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void TLspServer::RespondError(const json& id, int code, const std::string& message) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void TLspServer::Notify(const std::string& method, json params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// A type of 1 is the protocol's number for an error message, and it is what the callers here pass.
void TLspServer::ShowMessage(int type, const std::string& message) {
    Notify("window/showMessage", {{"type", type}, {"message", message}});
}

} // namespace lexmend::host::lsp
