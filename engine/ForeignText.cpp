#include "engine/ForeignText.h"

#include "dictionaries/MainDictionary.h"
#include "dictionaries/PathMacros.h"
#include "platform/CodePage.h"

namespace lexmend {

TForeignText::TForeignText(TStringList folders, std::string configId, std::string skip)
    : folders_(std::move(folders)), configId_(std::move(configId)), skip_(std::move(skip)) {}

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

void TForeignText::Open() const {
    TStringList names;
    FindDictionaryFiles(folders_, "zvm", configId_, names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string& name = names[i];
        if (name == skip_) {
            continue;
        }
        if (auto d = OpenMainDictionary(name, folders_, configId_)) {
            d->SetMapped(true);
            if (d->Mapped()) {
                dictionaries_.push_back(std::move(d));
            }
        }
    }
}

bool TForeignText::IsForeign(std::string_view text,
                             const std::function<bool(const std::string&)>& known,
                             const std::function<bool(std::string_view)>& codeShaped) const {
    const TCodePage& cp = TCodePage::Active();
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
    if (unknown * 2 <= count) {
        return false;
    }
    std::call_once(opened_, [this] { Open(); });
    for (const auto& d : dictionaries_) {
        int holds = 0;
        int strangersHeld = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const bool held = d->IsWord(words[i]) || d->IsWord(cp.LowerCase(words[i]));
            holds += held ? 1 : 0;
            strangersHeld += held && stranger[i] ? 1 : 0;
        }
        // The other language knows three words in four of the text and
        // most of what the checking language does not know: a name with a
        // slip ("Joost Suport van der Sluis") is not a sentence.
        if (holds * 4 >= count * 3 && strangersHeld * 2 > unknown) {
            return true;
        }
    }
    return false;
}

} // namespace lexmend
