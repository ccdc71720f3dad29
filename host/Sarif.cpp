// The SARIF log of a check.
#include "host/Sarif.h"

#include <cctype>
#include <cstdio>

#ifndef LEXMEND_VERSION
// Stands in only when the build defines no version; it must be a string literal, since SarifBegin
// joins it to its neighbours.
#define LEXMEND_VERSION "1.1.0"
#endif

namespace lexmend::host {

namespace {

// Characters of UTF-8 text (a byte that is not UTF-8 counts as one).
int CodePoints(std::string_view text) {
    int n = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) are skipped: in "é" (C3 A9), C3 counts and A9 does not,
        // giving 1.
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// The end column is the one just after the word: a five-letter word at column 3 gives 8. It counts
// code points, as the columnKind in SarifBegin declares.
std::string Region(const TFinding& f) {
    return "{\"startLine\": " + std::to_string(f.Line) +
           ", \"startColumn\": " + std::to_string(f.Column) +
           ", \"endColumn\": " + std::to_string(f.Column + CodePoints(f.Word)) + "}";
}

// Expects a uri already encoded by SarifUri. JsonString supplies the quotes around each value, so
// none are written here.
std::string Fix(std::string_view uri, const TFinding& f, const std::string& replacement) {
    return "{\"description\": {\"text\": " + JsonString("Change to \"" + replacement + "\"") +
           "}, \"artifactChanges\": [{\"artifactLocation\": {\"uri\": " + JsonString(uri) +
           "}, \"replacements\": [{\"deletedRegion\": " + Region(f) +
           ", \"insertedContent\": {\"text\": " + JsonString(replacement) + "}}]}]}";
}

} // namespace

std::string SarifUri(std::string_view file) {
    std::string out;
    if (file.starts_with('/')) {
        out = "file://";
    }
    // Taken as unsigned, since isalnum is undefined for negative values and %02X would print a
    // sign-extended byte too long for the buffer.
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            // Holds "%", two hex digits and the terminating null; a space becomes "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string SarifBegin() {
    return "{\n"
           "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
           "  \"version\": \"2.1.0\",\n"
           "  \"runs\": [{\n"
           "    \"tool\": {\"driver\": {\"name\": \"lexmend\", \"version\": \"" LEXMEND_VERSION
           "\", \"rules\": [{\"id\": \"misspelled\", \"name\": \"MisspelledWord\", "
           "\"shortDescription\": {\"text\": \"A word that no dictionary holds\"}, "
           "\"defaultConfiguration\": {\"level\": \"warning\"}}]}},\n"
           "    \"columnKind\": \"unicodeCodePoints\",\n"
           "    \"results\": [";
}

std::string SarifResult(std::string_view file, const TFinding& f) {
    const std::string uri = SarifUri(file);
    std::string message = f.Fixed ? "corrected \"" + f.Word + "\" to \"" + f.Correction + "\""
                                  : "misspelled \"" + f.Word + "\"";
    // The ruleIndex is the position in SarifBegin's rules array, so it must change if the rules
    // are reordered.
    std::string out = "      {\"ruleId\": \"misspelled\", \"ruleIndex\": 0, \"level\": \"";
    out += f.Fixed ? "note" : "warning";
    out += "\", \"message\": {\"text\": " + JsonString(message) +
           "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
           JsonString(uri) + "}, \"region\": " + Region(f) + "}}]";
    // A corrected word is already replaced, so its result offers no fixes.
    if (!f.Fixed) {
        std::string fixes;
        bool correctionListed = false;
        auto add = [&](const std::string& replacement) {
            fixes += (fixes.empty() ? "" : ", ") + Fix(uri, f, replacement);
        };
        if (!f.Correction.empty()) {
            add(f.Correction);
            correctionListed = true;
        }
        // With correction "the" and suggestions "the" and "then", the fixes are "the", then
        // "then".
        for (const std::string& s : f.Suggestions) {
            if (!(correctionListed && s == f.Correction)) {
                add(s);
            }
        }
        if (!fixes.empty()) {
            out += ", \"fixes\": [" + fixes + "]";
        }
    }
    return out + "}";
}

std::string SarifEnd(bool any) {
    // Without results the bracket closes at once, giving "[]".
    return std::string(any ? "\n    ]\n" : "]\n") + "  }]\n}\n";
}

} // namespace lexmend::host
