// Terminal codes as the window system's keys and characters.
#include <gtest/gtest.h>

#include <curses.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/terminal/TerminalKeys.h"

using namespace lexmend::ui;
using namespace lexmend::ui::terminal;

namespace {

// Feeds lists of curses codes to a key decoder and compares the events that come out with a table
// of expected ones. The decoder keeps state between codes, for an Esc that may begin an Alt
// combination and for unfinished UTF-8 sequences, so each table row runs through Decode with a
// decoder of its own. Characters arrive as bytes of the active code page.
struct TKeyCase {
    const char* Name;
    std::vector<int> Codes;
    std::vector<TTerminalEvent> Events;
};

// An Esc at the end of the input is still held back by the decoder when the codes run out. Flush
// releases it; without that call the lone escape case would yield nothing.
std::vector<TTerminalEvent> Decode(const std::vector<int>& codes) {
    TKeyDecoder decoder;
    std::vector<TTerminalEvent> out;
    for (int code : codes) {
        for (const TTerminalEvent& e : decoder.Feed(code)) {
            out.push_back(e);
        }
    }
    for (const TTerminalEvent& e : decoder.Flush()) {
        out.push_back(e);
    }
    return out;
}

TEST(TerminalKeysTest, CodesBecomeKeysAndCharacters) {
    // Shifted function keys come as the number plus 12 and those with Ctrl as plus 24, so 22 is
    // Shift+F10 and 30 is Ctrl+F6. Codes 1 to 26 are Ctrl letters except where they mean
    // Backspace, Tab or Enter. Two Escs give one Escape and use up the prefix, so an "x" after
    // them is plain typing.
    const TKeyCase cases[] = {
        {"printable", {'a', 'Z', ' '}, {CharEvent('a'), CharEvent('Z'), CharEvent(' ')}},
        {"tab and back tab", {'\t', KEY_BTAB}, {KeyEvent(vk::Tab), KeyEvent(vk::Tab, ssShift)}},
        {"enter in its forms",
         {'\r', '\n', KEY_ENTER},
         {KeyEvent(vk::Return), KeyEvent(vk::Return), KeyEvent(vk::Return)}},
        {"backspace in its forms",
         {KEY_BACKSPACE, 127, 8},
         {KeyEvent(vk::Back), KeyEvent(vk::Back), KeyEvent(vk::Back)}},
        {"editing keys",
         {KEY_DC, KEY_HOME, KEY_END, KEY_LEFT, KEY_SRIGHT},
         {KeyEvent(vk::Delete), KeyEvent(vk::Home), KeyEvent(vk::End), KeyEvent(vk::Left),
          KeyEvent(vk::Right, ssShift)}},
        {"pages", {KEY_PPAGE, KEY_NPAGE}, {KeyEvent(vk::Prior), KeyEvent(vk::Next)}},
        {"function keys with shift and ctrl",
         {KEY_F(2), KEY_F(10), KEY_F(22), KEY_F(30)},
         {KeyEvent(vk::F2), KeyEvent(vk::F10), KeyEvent(vk::F10, ssShift),
          KeyEvent(vk::F1 + 5, ssCtrl)}},
        {"ctrl letters", {1, 26}, {KeyEvent('A', ssCtrl), KeyEvent('Z', ssCtrl)}},
        {"lone escape", {27}, {KeyEvent(vk::Escape)}},
        {"escape escape", {27, 27}, {KeyEvent(vk::Escape)}},
        {"alt letter is the capital key with alt", {27, 'c'}, {KeyEvent('C', ssAlt)}},
        {"alt with a function key", {27, KEY_F(4)}, {KeyEvent(vk::F1 + 3, ssAlt)}},
        {"escape then typing", {27, 27, 'x'}, {KeyEvent(vk::Escape), CharEvent('x')}},
        {"utf-8 into the code page", {0xC3, 0xA9, 'e'}, {CharEvent('\xE9'), CharEvent('e')}},
        {"euro sign of 1252", {0xE2, 0x82, 0xAC}, {CharEvent('\x80')}},
        {"a character the code page lacks is dropped", {0xE2, 0x98, 0x83, 'k'}, {CharEvent('k')}},
        {"a broken sequence gives way to the next key", {0xC3, 'a'}, {CharEvent('a')}},
        {"unknown codes are ignored", {KEY_F(60), 0x1F}, {}},
    };
    // The UTF-8 cases depend on this page: é is byte E9 in it and the euro sign byte 80.
    lexmend::TCodePage::SetActive(1252);
    for (const TKeyCase& c : cases) {
        EXPECT_EQ(Decode(c.Codes), c.Events) << c.Name;
    }
}

TEST(TerminalKeysTest, AResizeEndsAPendingEscape) {
    TKeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed(27).empty());
    const std::vector<TTerminalEvent> events = decoder.Feed(KEY_RESIZE);
    // The held Esc comes out first, then the resize, so neither is lost nor taken for an Alt
    // combination.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], KeyEvent(vk::Escape));
    EXPECT_EQ(events[1].Kind, TTerminalEvent::TKind::Resize);
}

} // namespace
