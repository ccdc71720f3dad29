// Runs the word-splitting engine over a string with a set of ignore rules
// wired to its hooks, and lists the delivered words as "word@position".
#pragma once

#include <string>
#include <vector>

#include "engine/ParserIgnoreList.h"
#include "engine/ParsingEngine.h"
#include "engine/StringParser.h"

namespace lexmend::test {

struct TWordRun {
    std::vector<std::string> words;   // "word@position" (1-based first character)
    std::vector<std::string> ignored; // words some rule's IgnoreWord accepts
};

inline TWordRun SplitWords(std::string text, TSpellOptions rules = {}, bool split = false,
                           const std::string& quoteChars = ">") {
    TMainParsingEngine engine;
    engine.SetSplitApostrophes(split);
    TParserIgnoreList list;
    list.AddStandardRules(rules, quoteChars);
    list.Bind(engine);
    TStringParser parser(text);
    engine.Initialize(&parser, ckEntireText);
    TWordRun run;
    for (std::string w = engine.GetNextWord(); !w.empty(); w = engine.GetNextWord()) {
        int x = 0, y = 0;
        parser.GetPosition(x, y);
        run.words.push_back(w + "@" + std::to_string(x - static_cast<int>(w.size())));
        if (list.IgnoreWord(w, &parser)) {
            run.ignored.push_back(w);
        }
    }
    return run;
}

} // namespace lexmend::test
