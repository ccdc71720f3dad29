// Splits arbitrary text into words with arbitrary ignore rules, end limit and
// replacements, and checks that every word delivered is the text at the
// cursor's position and that the run ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ParserIgnoreList.h"
#include "engine/ParsingEngine.h"
#include "engine/StringParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend;
    // Three bytes of settings come before the text, which may itself be empty.
    if (size < 3) {
        return 0;
    }
    const std::uint8_t ruleBits = data[0];
    const std::uint8_t flags = data[1];
    const int endLimit = data[2];
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    TSpellOptions options;
    const TSpellOption ignoreOptions[] = {soInternet, soUpcase, soNumbers,
                                          soHTML,     soQuoted, soAbbreviations};
    // Bit i switches on ignoreOptions[i]: 5 gives soInternet and soNumbers. The top two bits have
    // no effect.
    for (int i = 0; i < 6; ++i) {
        if (ruleBits & (1u << i)) {
            options.Include(ignoreOptions[i]);
        }
    }
    TMainParsingEngine engine;
    engine.SetSplitApostrophes(flags & 1);
    engine.SetKeepIncompleteLastWord(flags & 2);
    engine.SetMidWordPeriods(!(flags & 4));
    TParserIgnoreList rules;
    rules.AddStandardRules(options, ">|");
    rules.Bind(engine);

    TStringParser parser(text);
    engine.Initialize(&parser, ckEntireText);
    // The limit is one byte, 0 to 255, so it can lie beyond the end of a short text.
    if (flags & 8) {
        parser.SetPosition(endLimit, 0, ppEndLimit);
    }
    const bool replace = flags & 16;
    // Taken from the size before any replacement: 3 bytes allow 32 words, and the 33rd traps.
    std::size_t budget = text.size() * 8 + 8;
    for (std::string word = engine.GetNextWord(); !word.empty(); word = engine.GetNextWord()) {
        int x = 0, y = 0;
        parser.GetPosition(x, y);
        // x is the 1-based column just past the word: x = 6 with a five-letter word gives start 0.
        // The signed type lets a bad position show as negative, which is tested before the
        // unsigned comparison.
        const long long start = static_cast<long long>(x) - 1 - static_cast<long long>(word.size());
        if (start < 0 || start + word.size() > text.size() ||
            text.compare(static_cast<std::size_t>(start), word.size(), word) != 0) {
            __builtin_trap();
        }
        rules.IgnoreWord(word, &parser);
        // Done after the position check, which needs the word still in place. Odd lengths become
        // "xy" and even ones are deleted, so "a" grows the text while "cat" and "four" shrink it.
        if (replace) {
            parser.SelectWord(static_cast<int>(word.size()));
            parser.ReplaceSelectedWord(word.size() % 2 ? "xy" : "", 0);
        }
        if (budget-- == 0) {
            __builtin_trap(); // more words than the text can hold
        }
    }
    return 0;
}
