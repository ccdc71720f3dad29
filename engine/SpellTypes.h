// Small types shared by the spell engine, its parsers, the configuration and
// the dialogs: spelling options and the kinds of undo entries.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace lexmend {

// One spelling option; the value is its bit number in a TSpellOptions word.
enum TSpellOption : int {
    soLiveSpelling = 0,
    soLiveCorrect = 1,
    soUpcase = 2,
    soNumbers = 3,
    soHTML = 4,
    soInternet = 5,
    soQuoted = 6,
    soAbbreviations = 7,
    soPrimaryOnly = 8,
    soRepeated = 9,
    soDUalCaps = 10,
    soUser1 = 11,
    soUser2 = 12,
    soUser3 = 13,
    soUser4 = 14,
};

inline constexpr int kSpellOptionCount = 15;

// A set of spelling options, stored in 16 bits: bit n is member n.
class TSpellOptions {
public:
    static constexpr std::uint16_t kMask = (1u << kSpellOptionCount) - 1;

    constexpr TSpellOptions() = default;
    constexpr TSpellOptions(std::initializer_list<TSpellOption> members) {
        for (TSpellOption o : members) {
            Include(o);
        }
    }
    // The set stored in an options word; bits that name no option are dropped.
    static constexpr TSpellOptions FromWord(std::uint16_t word) {
        TSpellOptions s;
        s.bits_ = static_cast<std::uint16_t>(word & kMask);
        return s;
    }
    constexpr std::uint16_t Word() const { return bits_; }

    constexpr bool Contains(TSpellOption o) const { return (bits_ & Bit(o)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSpellOptions& Include(TSpellOption o) {
        bits_ = static_cast<std::uint16_t>(bits_ | Bit(o));
        return *this;
    }
    constexpr TSpellOptions& Exclude(TSpellOption o) {
        bits_ = static_cast<std::uint16_t>(bits_ & ~Bit(o));
        return *this;
    }

    // Union, difference and intersection.
    friend constexpr TSpellOptions operator+(TSpellOptions a, TSpellOptions b) {
        return FromWord(static_cast<std::uint16_t>(a.bits_ | b.bits_));
    }
    friend constexpr TSpellOptions operator-(TSpellOptions a, TSpellOptions b) {
        return FromWord(static_cast<std::uint16_t>(a.bits_ & ~b.bits_));
    }
    friend constexpr TSpellOptions operator*(TSpellOptions a, TSpellOptions b) {
        return FromWord(static_cast<std::uint16_t>(a.bits_ & b.bits_));
    }
    friend constexpr bool operator==(TSpellOptions a, TSpellOptions b) = default;

private:
    static constexpr std::uint16_t Bit(TSpellOption o) {
        return (o >= 0 && o < kSpellOptionCount) ? static_cast<std::uint16_t>(1u << o) : 0;
    }
    std::uint16_t bits_ = 0;
};

// The kind of an undo entry of a check run.
enum TSpellAction : int {
    saIgnore = 0,
    saIgnoreAll = 1,
    saChange = 2,
    saChangeAll = 3,
    saAdd = 4,
    saAutoCorrect = 5,
};

} // namespace lexmend
