// Output of findings and the worker message form of a file's report.
#include "host/Findings.h"

#include <cstdint>
#include <cstdio>

#include "host/Sarif.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace lexmend::host {

namespace {

// Shifts pick the bytes out one by one, so the message has the same layout whatever the machine's
// byte order: 258 becomes 02 01 00 00. Only the two texts at the head of a report use this fixed
// width; findings use PutVarint.
void PutNumber(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// The length goes in front, so the text may hold any byte, a NUL or line feed included, without
// escaping.
void PutText(std::string& out, std::string_view text) {
    PutNumber(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Seven bits a byte, the lowest first; the high bit says more follow.
void PutVarint(std::string& out, std::uint32_t v) {
    // 300 is written as AC 02: its low seven bits (2C) with the high bit set, then 300 >> 7 = 2.
    // Values up to 127 take one byte, and 0 still takes one.
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

void PutShortText(std::string& out, std::string_view text) {
    PutVarint(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads numbers (four bytes, the lowest first; or, `varint`, seven bits a
// byte as PutVarint writes them) and texts (their length, then the bytes).
class TReader {
public:
    // The reader keeps a view, so the bytes must outlive it and must not be reallocated while it
    // is in use. The number form is fixed for its whole life, which is why DecodeReport needs a
    // second reader for the findings.
    TReader(std::string_view data, bool varint) : data_(data), varint_(varint) {}
    std::uint32_t Number() {
        if (!varint_) {
            Need(4);
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at_ + i]))
                     << (8 * i);
            }
            at_ += 4;
            return v;
        }
        std::uint32_t v = 0;
        // Shifts 0, 7, 14, 21 and 28 give at most five bytes, enough for 32 bits. A fifth byte
        // that still says more follow ends the loop and is treated as damage.
        for (int shift = 0; shift < 35; shift += 7) {
            Need(1);
            const auto byte = static_cast<unsigned char>(data_[at_++]);
            v |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return v;
            }
        }
        throw Exception("a worker process sent a damaged report");
    }
    std::string Text() {
        const std::uint32_t n = Number();
        // Checked first because substr would quietly return a shorter text when the length runs
        // past the end.
        Need(n);
        std::string s(data_.substr(at_, n));
        at_ += n;
        return s;
    }
    bool AtEnd() const { return at_ == data_.size(); }
    std::size_t At() const { return at_; }

private:
    void Need(std::size_t n) const {
        // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + n might for a
        // huge length.
        if (data_.size() - at_ < n) {
            throw Exception("a worker process sent a damaged report");
        }
    }
    std::string_view data_;
    bool varint_;
    std::size_t at_ = 0;
};
// The fields carry no tags, so GetFinding must read exactly these, in this order; a field added
// here must be added there at the same place.
void PutFinding(std::string& out, const TFinding& f) {
    PutVarint(out, static_cast<std::uint32_t>(f.Line));
    PutVarint(out, static_cast<std::uint32_t>(f.Column));
    PutShortText(out, f.Word);
    PutVarint(out, static_cast<std::uint32_t>(f.Suggestions.size()));
    for (const std::string& s : f.Suggestions) {
        PutShortText(out, s);
    }
    PutShortText(out, f.Correction);
    PutVarint(out, f.Fixed ? 1 : 0);
    PutVarint(out, static_cast<std::uint32_t>(f.VocabularyKeys.size()));
    for (const std::string& k : f.VocabularyKeys) {
        PutShortText(out, k);
    }
    PutVarint(out, static_cast<std::uint32_t>(f.FarKeys.size()));
    for (const std::string& k : f.FarKeys) {
        PutShortText(out, k);
    }
    PutShortText(out, f.TextCondition);
}

TFinding GetFinding(TReader& in) {
    TFinding f;
    f.Line = static_cast<int>(in.Number());
    f.Column = static_cast<int>(in.Number());
    f.Word = in.Text();
    const std::uint32_t n = in.Number();
    // No room is reserved from the count, since a damaged message could claim billions. Each text
    // takes at least its length byte, so a false count soon runs out of bytes and throws.
    for (std::uint32_t k = 0; k < n; ++k) {
        f.Suggestions.push_back(in.Text());
    }
    f.Correction = in.Text();
    f.Fixed = in.Number() != 0;
    const std::uint32_t keys = in.Number();
    for (std::uint32_t k = 0; k < keys; ++k) {
        f.VocabularyKeys.push_back(in.Text());
    }
    const std::uint32_t far = in.Number();
    for (std::uint32_t k = 0; k < far; ++k) {
        f.FarKeys.push_back(in.Text());
    }
    f.TextCondition = in.Text();
    return f;
}

} // namespace

void TFindingList::Add(const TFinding& finding) {
    PutFinding(bytes_, finding);
    ++count_;
}

// Encoded findings stand one after another with no header or separator, so joining two lists is
// joining their bytes and adding their counts.
void TFindingList::Append(TFindingList&& more) {
    if (count_ == 0) {
        *this = std::move(more);
        return;
    }
    bytes_.append(more.bytes_);
    count_ += more.count_;
    more = {};
}

// The reader looks straight into bytes_, so `visit` must not add to or otherwise change this list.
void TFindingList::ForEach(const std::function<void(TFinding&)>& visit) const {
    TReader in(bytes_, true);
    for (std::size_t i = 0; i < count_; ++i) {
        TFinding f = GetFinding(in);
        visit(f);
    }
}

// With findings of 10, 12 and 8 bytes and the second dropped, the third moves from offset 22 to 10
// and the bytes are cut to 18.
void TFindingList::EraseIf(const std::function<bool(const TFinding&)>& drop) {
    // Kept findings move forward in place: nothing is copied but them.
    TReader in(bytes_, true);
    std::size_t to = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::size_t from = in.At();
        const TFinding f = GetFinding(in);
        if (drop(f)) {
            continue;
        }
        const std::size_t size = in.At() - from;
        if (to != from) {
            // Source and target have the same size, so the string keeps its length and the
            // reader's view stays good. The target ends before in.At(), so no unread finding is
            // overwritten.
            bytes_.replace(to, size, bytes_, from, size);
        }
        to += size;
        ++kept;
    }
    bytes_.resize(to);
    count_ = kept;
}

std::vector<TFinding> TFindingList::ToVector() const {
    std::vector<TFinding> out;
    out.reserve(count_);
    ForEach([&](TFinding& f) { out.push_back(std::move(f)); });
    return out;
}

TFindingList TFindingList::FromBytes(std::string bytes) {
    TFindingList list;
    TReader in(bytes, true);
    // Decoding each finding once both counts them and proves the bytes sound; ForEach later relies
    // on that count to know when to stop.
    while (!in.AtEnd()) {
        GetFinding(in);
        ++list.count_;
    }
    // Moved only after the loop, because the reader still views `bytes` until then.
    list.bytes_ = std::move(bytes);
    return list;
}

std::string TFindingList::TakeBytes() {
    count_ = 0;
    return std::move(bytes_);
}

// No count of findings is sent: they run to the end of the message, so nothing may be put after
// them.
std::string EncodeReport(const TFileReport& report, TFindingList more) {
    std::string head;
    PutText(head, report.Error);
    PutText(head, report.Skipped);
    for (const TFinding& f : report.Findings) {
        PutFinding(head, f);
    }
    // A file's many findings are not copied: the head goes in front of them.
    std::string out = more.TakeBytes();
    out.insert(0, head);
    return out;
}

TFileReport DecodeReport(std::string_view data, TFindingList* list) {
    return DecodeReport(std::string(data), list);
}

TFileReport DecodeReport(std::string&& data, TFindingList* list) {
    TReader in(data, false);
    TFileReport report;
    report.Error = in.Text();
    report.Skipped = in.Text();
    // The head is cut off so that the rest is purely findings, as FromBytes expects; with both
    // texts empty it is 8 bytes. The first reader's view is stale from here on.
    data.erase(0, in.At());
    TFindingList findings = TFindingList::FromBytes(std::move(data));
    if (list) {
        *list = std::move(findings);
    } else {
        report.Findings = findings.ToVector();
    }
    return report;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The longest valid UTF-8 sequence starting here, if any.
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // The lead byte only promises a length; a sequence cut off by the end of the text, or
        // invalid, falls back to a single byte. A lone E9 thus comes out as U+00E9, and reading
        // resumes at the very next byte.
        if (n > 1 && (i + n > text.size() || !IsValidUtf8(text.substr(i, n)))) {
            n = 0;
        }
        if (n == 0) { // a byte that is not UTF-8: Latin-1
            AppendUtf8(out, c);
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text.substr(i, n));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Six characters and the closing NUL fit, as c is at most 7F here.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    return out + "\"";
}

std::string EscapeFileName(std::string_view file) {
    std::string out;
    out.reserve(file.size());
    for (char c : file) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high half comes first: byte 1B gives \x1b.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatFindingText(std::string_view file, const TFinding& f) {
    std::string line = EscapeFileName(file);
    if (f.Fixed) {
        return line + ":" + std::to_string(f.Line) + ":" + std::to_string(f.Column) +
               ": corrected \"" + f.Word + "\" to \"" + f.Correction + "\"";
    }
    line += ":" + std::to_string(f.Line) + ":" + std::to_string(f.Column) + ": misspelled \"" +
            f.Word + "\"";
    if (!f.Suggestions.empty()) {
        line += " (suggestions: ";
        for (std::size_t i = 0; i < f.Suggestions.size(); ++i) {
            line += (i ? ", " : "") + f.Suggestions[i];
        }
        line += ")";
    }
    return line;
}

std::string FormatFindingJson(std::string_view file, const TFinding& f) {
    std::string line = "{\"file\": " + JsonString(file) + ", \"line\": " + std::to_string(f.Line) +
                       ", \"column\": " + std::to_string(f.Column) +
                       ", \"word\": " + JsonString(f.Word) + ", \"suggestions\": [";
    for (std::size_t i = 0; i < f.Suggestions.size(); ++i) {
        line += (i ? ", " : "") + JsonString(f.Suggestions[i]);
    }
    line += "]";
    // Both keys appear together or not at all, so "fixed": false means a correction is known but
    // was not put in the file.
    if (!f.Correction.empty()) {
        line += ", \"correction\": " + JsonString(f.Correction) +
                ", \"fixed\": " + (f.Fixed ? "true" : "false");
    }
    return line + "}";
}

void TFindingsWriter::Begin() {
    if (format_ == TOutputFormat::Json) {
        out_ << "[";
    } else if (format_ == TOutputFormat::Sarif) {
        out_ << SarifBegin();
    }
}

void TFindingsWriter::Add(std::string_view file, const TFinding& finding) {
    if (format_ == TOutputFormat::Json) {
        // The separator goes before each finding but the first, so Add need not know whether
        // another follows.
        out_ << (count_ ? ",\n  " : "\n  ") << FormatFindingJson(file, finding);
    } else if (format_ == TOutputFormat::Sarif) {
        out_ << (count_ ? ",\n" : "\n") << SarifResult(file, finding);
    } else {
        out_ << FormatFindingText(file, finding) << "\n";
    }
    ++count_;
    unfixed_ += finding.Fixed ? 0 : 1;
}

void TFindingsWriter::End() {
    if (format_ == TOutputFormat::Json) {
        // Without findings the bracket closes on the same line, giving []; otherwise it gets a
        // line of its own.
        out_ << (count_ ? "\n]\n" : "]\n");
    } else if (format_ == TOutputFormat::Sarif) {
        out_ << SarifEnd(count_ > 0);
    }
    out_.flush();
}

} // namespace lexmend::host
