// Enumerations of the spell checker component: verdicts, case modes, the
// dialog and end-of-run settings, and the dialog command sets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace lexmend {

// The verdict on one word of a run.
enum TWordCheckType : int { wcAccepted, wcExcluded, wcCorrected, wcDenied, wcRepeated };

// Which case variants of a dictionary word are accepted.
enum TCaseModification : int {
    cmNone,
    cmInitialCaps,
    cmInitialCapsOrUpcase,
    cmAnyCase,
    cmCustom,
};

enum TSpellUI : int { suiDialog, suiSilent };
enum TSpellEndMessage : int { emNever, emAlways, emExceptCancel, emNoDialog };
enum TSpellEndPosition : int { epHome, epOriginal, epNoModify };

enum TSpellDialogInitialPos : int {
    ipScreenCenter,
    ipUnderSelection,
    ipAvoidControl,
    ipUserDefined,
    ipLastUserPos,
    ipIgnore,
    ipDesktopCenter,
};

enum TSpellDialogAvoidPos : int { saNone, saAvoid, saAvoidUpDown, saMove, saMoveUpDown };

// The choice made in the spelling menu; also the tags of its items.
enum TSpellPopupOption : int {
    spCancel = 0,
    spDialog = 1,
    spAutoCorrect = 2,
    spChangeAll = 3,
    spAdd = 4,
    spIgnoreAll = 5,
    spIgnore = 6,
    spReplace = 7,
};

// The spelling menu's Options byte is a set of choices: one bit per
// TSpellPopupOption, at the choice's value.
constexpr std::uint8_t SpellPopupBit(TSpellPopupOption option) {
    return static_cast<std::uint8_t>(1u << option);
}
// Every choice but spCancel (254).
inline constexpr std::uint8_t kAllSpellPopupChoices =
    SpellPopupBit(spDialog) | SpellPopupBit(spAutoCorrect) | SpellPopupBit(spChangeAll) |
    SpellPopupBit(spAdd) | SpellPopupBit(spIgnoreAll) | SpellPopupBit(spIgnore) |
    SpellPopupBit(spReplace);
static_assert(kAllSpellPopupChoices == 254);

// Languages of the user-interface string table.
enum TSpellLanguageType : int {
    ltEnglish,
    ltSwedish,
    ltBrPort,
    ltAfrikaans,
    ltGerman,
    ltSpanish,
    ltRussian,
    ltCzech,
    ltDutch,
    ltDanish,
    ltPolish,
    ltNorwegianBok,
    ltFrench,
    ltItalian,
    ltEstonian,
};

// Controls of the spell and configuration dialogs; bit n of a set is member n.
enum TSpellDialogCommand : int {
    sdcIgnore,
    sdcIgnoreAll,
    sdcChange,
    sdcChangeAll,
    sdcAdd,
    sdcAutoCorrect,
    sdcUndo,
    sdcHelp,
    sdcCancel,
    sdcOptions,
    sdcCustomDictionary,
    sdcCustomDictionaries,
    sdcConfigOK,
    sdcAddedEdit,
    sdcAutoCorrectEdit,
    sdcExcludedEdit,
    sdcInternalEdit,
    sdcMainDictFolderBrowse,
    sdcResetDefaults,
};
inline constexpr int kSpellDialogCommandCount = 19;

class TSpellDialogCommands {
public:
    constexpr TSpellDialogCommands() = default;
    constexpr TSpellDialogCommands(std::initializer_list<TSpellDialogCommand> members) {
        for (TSpellDialogCommand c : members) {
            Include(c);
        }
    }
    static constexpr TSpellDialogCommands All() {
        TSpellDialogCommands s;
        s.bits_ = (1u << kSpellDialogCommandCount) - 1;
        return s;
    }
    constexpr std::uint32_t Bits() const { return bits_; }
    constexpr bool Contains(TSpellDialogCommand c) const { return (bits_ >> c) & 1u; }
    constexpr TSpellDialogCommands& Include(TSpellDialogCommand c) {
        bits_ |= 1u << c;
        return *this;
    }
    constexpr TSpellDialogCommands& Exclude(TSpellDialogCommand c) {
        bits_ &= ~(1u << c);
        return *this;
    }
    constexpr bool operator==(const TSpellDialogCommands&) const = default;

private:
    std::uint32_t bits_ = 0;
};

} // namespace lexmend
