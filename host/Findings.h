// What a batch check finds in a file, in the program's two output formats
// (compiler-style lines and a JSON array), and in the compact form a worker
// process sends back to the main process.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend::host {

// One word the checker stopped at. Text is UTF-8; Line and Column count
// from 1, Column in characters of the line.
struct TFinding {
    int Line = 0;
    int Column = 0;
    std::string Word;
    std::vector<std::string> Suggestions;
    // The word's automatic correction (a project correction or a
    // dictionary's auto-correct pair), empty when it has none; Fixed when
    // check --write put it in the file.
    std::string Correction;
    bool Fixed = false;
    // The word as the line spells it, when the checker told (not sent from
    // a worker process).
    std::string Spelling;
    // The words (code page) that let the word pass when the run's
    // vocabulary holds one of them (a run that decides on the vocabulary
    // after reading every file); empty: the finding stands.
    std::vector<std::string> VocabularyKeys = {};
    // Far-word tests (see TWordStop::FarKeys): the finding goes when one
    // of them tells the word is far from every dictionary word.
    std::vector<std::string> FarKeys = {};
    // The condition of the text it stands in (see TWordStop::TextCondition).
    std::string TextCondition = {};
    bool operator==(const TFinding&) const = default;
};

// Findings one after another in a compact form of their own (numbers and
// lengths take a byte or two), so that a file with a finding on every line
// is held in little more room than the findings' text, not in hundreds of
// bytes each. The spelling on the line is not kept (what a worker sends).
class TFindingList {
public:
    void Add(const TFinding& finding);
    // Puts the findings of `more` after these.
    void Append(TFindingList&& more);
    std::size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Calls `visit` with each finding in turn (a copy: a change stays in it).
    void ForEach(const std::function<void(TFinding&)>& visit) const;
    // Leaves out the findings for which `drop` is true.
    void EraseIf(const std::function<bool(const TFinding&)>& drop);
    std::vector<TFinding> ToVector() const;
    // The encoded findings, and a list made from them; throws Exception
    // when the bytes are damaged.
    const std::string& Bytes() const { return bytes_; }
    static TFindingList FromBytes(std::string bytes);
    // Takes the encoded findings out, leaving the list empty.
    std::string TakeBytes();

private:
    std::string bytes_;
    std::size_t count_ = 0;
};

// The outcome of checking one file: its findings, or the one-line error
// that kept it from being checked.
struct TFileReport {
    std::vector<TFinding> Findings;
    std::string Error;
    // Why the file was left out on purpose (a binary file), else empty.
    std::string Skipped;
    bool operator==(const TFileReport&) const = default;
};

// The compact form of a report (worker to main process); the findings of
// `more` follow the report's own (in the room `more` took, when the report
// has none of its own).
std::string EncodeReport(const TFileReport& report, TFindingList more = {});
// Throws Exception for a damaged message. With `list`, the findings are put
// there (in the room the message took) and the report holds none.
TFileReport DecodeReport(std::string&& data, TFindingList* list = nullptr);
TFileReport DecodeReport(std::string_view data, TFindingList* list = nullptr);

enum class TOutputFormat { Text, Json, Sarif };

// A file name as one line of text output: control characters (a newline in
// the name) become \n, \r, \t or \xHH.
std::string EscapeFileName(std::string_view file);

// Writes findings file by file in the order they are given.
class TFindingsWriter {
public:
    TFindingsWriter(std::ostream& out, TOutputFormat format) : out_(out), format_(format) {}
    // Starts the output (the JSON array's opening bracket).
    void Begin();
    void Add(std::string_view file, const TFinding& finding);
    // Ends the output (the closing bracket) and flushes.
    void End();
    int Count() const { return count_; }
    // Findings not fixed by check --write.
    int Unfixed() const { return unfixed_; }

private:
    std::ostream& out_;
    TOutputFormat format_;
    int count_ = 0;
    int unfixed_ = 0;
};

// FILE:LINE:COLUMN: misspelled "WORD" (suggestions: a, b, c), or for a
// fixed word FILE:LINE:COLUMN: corrected "WORD" to "RIGHT"
std::string FormatFindingText(std::string_view file, const TFinding& finding);
// {"file": ..., "line": ..., "column": ..., "word": ..., "suggestions": [...]}
// and "correction" and "fixed" when the word has a correction
std::string FormatFindingJson(std::string_view file, const TFinding& finding);
// A JSON string literal; bytes that are not UTF-8 are taken as Latin-1.
std::string JsonString(std::string_view text);

} // namespace lexmend::host
