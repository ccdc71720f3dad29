#include "engine/ForeignText.h"

#include <atomic>

#include "dictionaries/MainDictionary.h"
#include "dictionaries/PathMacros.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace lexmend {

TForeignText::TForeignText(TStringList folders, std::string configId, std::string skip,
                           std::vector<std::string> checking)
    : folders_(std::move(folders)), configId_(std::move(configId)), skip_(std::move(skip)),
      checking_(std::move(checking)) {}

TForeignText::~TForeignText() = default;

std::vector<std::string> TForeignText::Words(std::string_view text) {
    const TCodePage& cp = TCodePage::Active();
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        // One letter tells nothing of the language.
        if (word.size() >= 2) {
            words.push_back(word);
        }
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // An apostrophe between letters stays in the word ("l'homme").
        const bool inner = text[i] == '\'' && !word.empty() && i + 1 < text.size() &&
                           cp.IsLetter(static_cast<unsigned char>(text[i + 1]));
        if (cp.IsLetter(u) || u >= 0x80 || inner || (text[i] >= '0' && text[i] <= '9') ||
            text[i] == '_') {
            word += text[i];
        } else {
            flush();
        }
    }
    flush();
    return words;
}

namespace {
std::atomic<bool> indexDictionaries{false};
} // namespace

void TForeignText::IndexDictionaries(bool value) {
    indexDictionaries.store(value, std::memory_order_relaxed);
}

void TForeignText::Open() const {
    TStringList names;
    FindDictionaryFiles(folders_, "zvm", configId_, names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string& name = names[i];
        if (name == skip_) {
            continue;
        }
        if (auto d = OpenMainDictionary(name, folders_, configId_)) {
            if (std::find(checking_.begin(), checking_.end(), d->DictionaryFile()) !=
                checking_.end()) {
                continue;
            }
            d->SetListIndex(indexDictionaries.load(std::memory_order_relaxed));
            d->SetMapped(true);
            if (d->Mapped()) {
                dictionaries_.push_back(std::move(d));
            }
        }
    }
}

namespace {

// The other language knows three words in four of the text and most of
// what the checking language does not know: a name with a slip ("Joost
// Suport van der Sluis") is not a sentence.
bool ForeignBy(int count, int unknown, int holds, int strangersHeld) {
    return holds * 4 >= count * 3 && strangersHeld * 2 > unknown;
}

} // namespace

bool TForeignText::IsForeign(std::string_view text,
                             const std::function<bool(const std::string&)>& known,
                             const std::function<bool(std::string_view)>& codeShaped,
                             std::string* condition) const {
    const TCodePage& cp = TCodePage::Active();
    if (condition) {
        condition->clear();
    }
    std::vector<std::string> words;
    for (std::string& w : Words(text)) {
        if (!codeShaped(w)) {
            words.push_back(std::move(w));
        }
    }
    const int count = static_cast<int>(words.size());
    if (count < kMinWords) {
        return false;
    }
    // Most words unknown to the checking language: an English text with a
    // slip or two is still read as English.
    int unknown = 0;
    std::vector<bool> stranger(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        stranger[i] = !known(words[i]);
        unknown += stranger[i] ? 1 : 0;
    }
    // Leaving words out can make a text foreign only when another language
    // holds two words or more that the checking language does not know.
    const bool ask = condition != nullptr && unknown >= 2;
    if (unknown * 2 <= count && !ask) {
        return false;
    }
    std::call_once(opened_, [this] { Open(); });
    bool foreign = false;
    bool sensitive = false;
    std::vector<std::string> held(words.size());
    // Each word is asked as written and in lower case (empty: the same).
    std::vector<std::string> lower(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (std::string l = cp.LowerCase(words[i]); l != words[i]) {
            lower[i] = std::move(l);
        }
    }
    for (const auto& d : dictionaries_) {
        int holds = 0;
        int strangersHeld = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const bool isHeld = d->IsWord(words[i]) || (!lower[i].empty() && d->IsWord(lower[i]));
            holds += isHeld ? 1 : 0;
            strangersHeld += isHeld && stranger[i] ? 1 : 0;
            held[i] += isHeld ? '1' : '0';
        }
        // With all else left out, the strangers it holds (a) and the known
        // words it holds (c) make the text foreign when a >= 3, or a >= 2
        // and c >= 1.
        const int a = strangersHeld;
        const int c = holds - strangersHeld;
        sensitive = sensitive || a >= 3 || (a >= 2 && c >= 1);
        if (unknown * 2 > count && ForeignBy(count, unknown, holds, strangersHeld)) {
            foreign = true;
            if (!ask) {
                break;
            }
        }
    }
    if (!ask || !sensitive) {
        return foreign;
    }
    // One line a word: whether the checking language knows it, whether each
    // dictionary holds it, a blank, the word.
    for (std::size_t i = 0; i < words.size(); ++i) {
        *condition += stranger[i] ? '1' : '0';
        *condition += held[i];
        *condition += ' ';
        *condition += words[i];
        *condition += '\n';
    }
    return false;
}

bool TForeignText::Decide(std::string_view condition,
                          const std::function<bool(std::string_view)>& left) {
    int count = 0;
    int unknown = 0;
    std::vector<int> holds;
    std::vector<int> strangersHeld;
    while (!condition.empty()) {
        const std::size_t end = condition.find('\n');
        const std::string_view line = condition.substr(0, end);
        condition.remove_prefix(end == std::string_view::npos ? condition.size() : end + 1);
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos || blank == 0 || left(line.substr(blank + 1))) {
            continue;
        }
        const bool stranger = line[0] == '1';
        const std::string_view bits = line.substr(1, blank - 1);
        holds.resize(std::max(holds.size(), bits.size()), 0);
        strangersHeld.resize(holds.size(), 0);
        ++count;
        unknown += stranger ? 1 : 0;
        for (std::size_t d = 0; d < bits.size(); ++d) {
            if (bits[d] == '1') {
                ++holds[d];
                strangersHeld[d] += stranger ? 1 : 0;
            }
        }
    }
    if (count < kMinWords || unknown * 2 <= count) {
        return false;
    }
    for (std::size_t d = 0; d < holds.size(); ++d) {
        if (ForeignBy(count, unknown, holds[d], strangersHeld[d])) {
            return true;
        }
    }
    return false;
}

} // namespace lexmend
