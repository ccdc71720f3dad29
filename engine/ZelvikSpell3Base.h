// The spell checker component, the one class its users program against: a
// façade over the dictionary set (TDictionarySet: the dictionaries, their
// lock and readiness, activation, the dictionary files) and the suggestions
// (TSpellSuggester: generation and ranking), with the stored configuration,
// the ignore rules, the single-word decisions, learning, and check runs.
//
// Threads: everything runs on the thread that made the component, except
// IsWordAcceptable and IsWordExcluded, which another thread may ask at any
// time. The dictionary set is guarded by a reader-writer lock: questions
// read under the shared lock once every dictionary is mapped and loaded;
// changes (words added through LockDictionaries, ReloadConfig, activation,
// release, the property setters) hold it exclusively. The options such a
// question reads are atomics. A question from another thread sees no run
// parser.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/MainDictionary.h"
#include "dictionaries/PhoneticsMap.h"
#include "dictionaries/SuggestionsGenerator.h"
#include "dictionaries/WordCommonness.h"
#include "dictionaries/ZelvikConfig.h"
#include "engine/CodeProfile.h"
#include "engine/ControlParser.h"
#include "engine/DictionaryLock.h"
#include "engine/DictionarySet.h"
#include "engine/ParserIgnoreList.h"
#include "engine/ParsingEngine.h"
#include "engine/SpellCheckerTypes.h"
#include "engine/SpellStrings.h"
#include "engine/SpellSuggester.h"
#include "engine/SpellTypes.h"
#include "platform/StringList.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {
class TComponent;
class TForm;
class TMenuItem;
class TWinControl;
} // namespace lexmend::ui

namespace lexmend {

class TSpellDialogControl;

// One undo entry of a check run.
struct TZelvikUndo {
    int X = 0;
    int Y = 0;
    std::string Word;
    std::string Replacement;
    TSpellAction Action = saIgnore;
    bool Automatic = false;
    int Data = 0;
};

class TZelvikSpell3Base : public IConfigOwner {
public:
    TZelvikSpell3Base();
    ~TZelvikSpell3Base() override;
    TZelvikSpell3Base(const TZelvikSpell3Base&) = delete;
    TZelvikSpell3Base& operator=(const TZelvikSpell3Base&) = delete;

    // While set, the component is being given its stored settings: the
    // ignore rules are not rebuilt and folder changes activate nothing.
    void SetLoading(bool value);
    bool Loading() const { return loading_; }

    // ---- owned parts ---------------------------------------------------------
    TParsingEngine& ParsingEngine() { return *engine_; }
    TSuggestionsGenerator& SuggestionsGenerator() { return suggester_->Generator(); }
    TPhoneticsMap& PhoneticsMap() { return suggester_->Phonetics(); }
    TZelvikConfig& Config() { return *config_; }
    // A null argument is ignored; the old part is freed.
    virtual void SetParsingEngine(std::unique_ptr<TParsingEngine> engine);

    // ---- the code profile ------------------------------------------------------
    // Checks as code (see TCodeProfile), which turns the suggestion
    // generator's kinds beyond the first stage on; none checks prose, the
    // checker's own defaults. The profile's dictionary joins the main dictionaries.
    void SetCodeProfile(std::shared_ptr<TCodeProfile> profile);
    TCodeProfile* CodeProfile() const { return codeProfile_.get(); }
    // Under the code profile: whether no dictionary word lies within
    // `edits` edits of `word` (see TCodeProfile::FarFromDictionaries).
    bool IsFarFromDictionaries(std::string_view word, int edits);
    // Turns the profile off and keeps it, with the run's vocabulary and
    // settings, for the next unit that checks as code (ResumeCodeProfile).
    void ParkCodeProfile();
    // The parked profile back; false when none is parked.
    bool ResumeCodeProfile();
    // The unit's identifiers, when the profile is on and has no run vocabulary.
    void SetUnitVocabulary(TProjectVocabulary vocabulary);
    // Main dictionaries that replace the configured ones (a language chosen
    // for one run); empty: the configuration's. Nothing of it is stored.
    void SetMainDictionaryOverride(const TStringList& names);
    const TStringList& MainDictionaryOverride() const { return mainOverride_; }
    virtual void SetSuggestionsGenerator(std::unique_ptr<TSuggestionsGenerator> generator);
    virtual void SetPhoneticsMap(std::unique_ptr<TPhoneticsMap> map);

    // ---- configuration properties (IConfigOwner) ---------------------------
    TConfigStorage ConfigStorage() const override { return configStorage_; }
    virtual void SetConfigStorage(TConfigStorage value);
    std::string ConfigID() const override { return configId_; }
    virtual void SetConfigID(const std::string& value);
    std::string ConfigFilename() const override { return configFilename_; }
    virtual void SetConfigFilename(const std::string& value);
    std::string ConfigRegistryKey() const override { return configRegistryKey_; }
    virtual void SetConfigRegistryKey(const std::string& value);
    // Dictionary folders before the configuration's added ones; editing the
    // list in place rebuilds the set (DictionaryDirChanged).
    TStringList& ConfigDictionaryDir() { return configDictionaryDir_; }
    virtual void SetConfigDictionaryDir(const TStringList& value);
    // Where a custom dictionary that no dictionary folder holds yet is made;
    // empty: in the first dictionary folder that can be written.
    const std::string& NewDictionaryFolder() const { return newDictionaryFolder_; }
    void SetNewDictionaryFolder(std::string folder) { newDictionaryFolder_ = std::move(folder); }
    bool ConfigUseMSWordCustom() const override { return configUseMSWordCustom_; }
    void SetConfigUseMSWordCustom(bool value) { configUseMSWordCustom_ = value; }
    const TStringList& ConfigDefaultMain() const override { return configDefaultMain_; }
    virtual void SetConfigDefaultMain(const TStringList& value);
    const TStringList& ConfigDefaultCustom() const override { return configDefaultCustom_; }
    virtual void SetConfigDefaultCustom(const TStringList& value);
    std::string ConfigDefaultActiveCustom() const override { return configDefaultActiveCustom_; }
    void SetConfigDefaultActiveCustom(const std::string& value) {
        configDefaultActiveCustom_ = value;
    }
    // The first-run options, as their 16-bit word (the configuration's form).
    TSpellOptionsWord ConfigDefaultOptions() const override { return configDefaultOptions_.Word(); }
    TSpellOptions ConfigDefaultOptionSet() const { return configDefaultOptions_; }
    void SetConfigDefaultOptions(TSpellOptions value) { configDefaultOptions_ = value; }
    bool ConfigDefaultUseMSWordCustom() const override { return configDefaultUseMSWordCustom_; }
    void SetConfigDefaultUseMSWordCustom(bool value) { configDefaultUseMSWordCustom_ = value; }

    // Store-only settings (what the configuration dialog offers, help, dialog
    // placement, the end of a run, limits and word rules).
    TSpellOptions ConfigAvailableOptions{soUpcase, soNumbers, soPrimaryOnly, soRepeated,
                                         soDUalCaps};
    std::string ConfigUserOption1, ConfigUserOption2, ConfigUserOption3, ConfigUserOption4;
    std::string HelpFile;
    int HelpCtxSpellDialog = 0, HelpCtxConfigDialog = 0, HelpCtxDictionariesDialog = 0,
        HelpCtxDictionaryEditDialog = 0;
    std::atomic<bool> SuggestionsAutoReplace = false;
    TSpellDialogInitialPos DialogInitialPos = ipLastUserPos;
    TSpellDialogAvoidPos DialogSelectionAvoid = saAvoid;
    bool DialogShowImmediate = false;
    bool DialogShowModal = false;
    TSpellEndMessage EndMessage = emExceptCancel;
    TSpellEndPosition EndCursorPosition = epOriginal;
    bool EndMessageWordCount = false;
    int MaxUndo = -1;
    std::atomic<int> MaxSuggestions = -1;
    bool SynchronousCheck = true;
    bool UseHourglassCursor = true;
    TSpellDialogCommands CommandsVisible = TSpellDialogCommands::All();
    TSpellDialogCommands CommandsEnabled = TSpellDialogCommands::All();
    // Read by questions and suggestions from any thread.
    std::atomic<bool> PhoneticSuggestions = true;
    std::atomic<bool> MappingAutoReplace = true;
    std::atomic<bool> UseExcludeWords = true;
    bool UseAutoCorrectFirst = false;
    bool RecheckReplacedWords = true;
    bool ResumeFromLastPosition = true;
    std::atomic<TCaseModification> AllowedCases = cmInitialCapsOrUpcase;
    TSpellLanguageType UILanguage = ltEnglish;
    TSpellUI UIType = suiSilent;

    // ---- settings with side effects on the dictionary set ------------------
    bool KeepDictionariesActive() const { return keepDictionariesActive_; }
    virtual void SetKeepDictionariesActive(bool value);
    const std::string& MappingDictionaryName() const { return mappingDictionaryName_; }
    virtual void SetMappingDictionaryName(const std::string& value);
    bool SuggestionsLearning() const { return suggestionsLearning_; }
    virtual void SetSuggestionsLearning(bool value);
    const std::string& SuggestionsLearningDict() const { return suggestionsLearningDict_; }
    virtual void SetSuggestionsLearningDict(const std::string& value);
    const std::string& QuoteChars() const { return quoteChars_; }
    virtual void SetQuoteChars(const std::string& value);
    int PhoneticMaxDistance() const;
    virtual void SetPhoneticMaxDistance(int value);
    int PhoneticDivisor() const;
    virtual void SetPhoneticDivisor(int value);
    int PhoneticDepth() const;
    virtual void SetPhoneticDepth(int value);
    // Copies of soLiveSpelling and soLiveCorrect, set by RebuildIgnoreRules.
    bool LiveSpelling() const { return liveSpelling_; }
    bool LiveCorrect() const { return liveCorrect_; }

    // ---- events ----------------------------------------------------------------
    std::function<void(TZelvikSpell3Base&, std::string& Word)> OnCaseModification;
    std::function<void(TZelvikSpell3Base&, std::unique_ptr<TCustomDictionary>& Dictionary)>
        OnCreateCustomDictionary;
    std::function<void(TZelvikSpell3Base&)> OnDictionariesChanged;
    std::function<void(TZelvikSpell3Base&)> OnAddCustomIgnore;
    std::function<void(TZelvikSpell3Base&)> OnConfigChanged;
    std::function<void(TZelvikSpell3Base&)> OnConfigLoaded;
    std::function<void(TZelvikSpell3Base&)> OnConfigSaved;
    std::function<void(TZelvikSpell3Base&, const std::string& ConfigID, const std::string& Key,
                       const std::string& Default, std::string& Value)>
        OnConfigReadString;
    std::function<void(TZelvikSpell3Base&, const std::string& ConfigID, const std::string& Key,
                       const std::string& Value)>
        OnConfigWriteString;
    std::function<void(TZelvikSpell3Base&)> OnAdjustPhoneticsMap;
    // Run events, raised by the check run.
    std::function<void(TZelvikSpell3Base&, const std::string& Word, TWordCheckType& CheckType,
                       std::string& Replacement)>
        OnWordCheck;
    std::function<void(TZelvikSpell3Base&, const std::string& Word, bool Repeated)> OnPromptWord;
    std::function<void(TZelvikSpell3Base&, bool Before, const std::string& Replacement, int State)>
        OnParserReplaceWord;
    std::function<void(TZelvikSpell3Base&, bool Before, int State)> OnParserIgnoreWord;
    std::function<void(TZelvikSpell3Base&, int UndoState, TSpellAction UndoAction, int UndoData)>
        OnParserUndoLast;
    std::function<void(TZelvikSpell3Base&)> OnBeforeChange;
    std::function<void(TZelvikSpell3Base&)> OnCompleteCheck;

    // ---- single-word questions -------------------------------------------------
    // May be asked from another thread (see the top of this file).
    virtual bool IsWordAcceptable(const std::string& word);
    virtual bool IsWordExcluded(const std::string& word);
    virtual bool IsInMainDictionaries(const std::string& word);
    virtual bool IsInAnyDictionary(const std::string& word);
    virtual bool IsPossessiveOfKnownWord(const std::string& word);
    virtual void AdjustCase(const std::string& word, std::string& adjusted);
    virtual bool FindAutoCorrection(const std::string& word, std::string& replacement);
    // The candidate test of the suggestions.
    virtual void SuggestionFilter(std::string_view candidate, bool& accept);
    // Right after `word` was read, with the cursor on the character after it:
    // is the same word written just before it, one blank apart?
    virtual bool IsRepeatedWord(const std::string& word, TControlParser* parser);

    // ---- suggestions and learning ----------------------------------------------
    // Ranked suggestions (each entry's object holds its distance, or its
    // score under the generator's weighted ranking); a maximum of -1 means
    // no limit.
    virtual void Suggest(const std::string& word, int maximum, TStringList& list);
    virtual void GetSuggestions(const std::string& word, TStringList& list);
    virtual void LearnReplacement(const std::string& word, const std::string& replacement);
    // The distance Suggest gave an entry of its list.
    static int SuggestionDistance(const TStringList& list, int index);

    // ---- ignore rules ------------------------------------------------------------
    virtual void AddIgnoreRule(std::unique_ptr<TParserIgnore> rule);
    virtual void ClearIgnoreRules();
    virtual bool RulesIgnoreWord(const std::string& word, TControlParser* parser);
    virtual bool RulesIgnoreLine(const std::string& line);
    virtual void RebuildIgnoreRules(bool force);
    const TParserIgnoreList& IgnoreRules() const { return rules_; }

    // ---- the dictionary set -------------------------------------------------------
    virtual void ActivateDictionaries();
    virtual void DeactivateDictionaries();
    void ConfigChanged(bool reload) override;
    virtual void DictionaryDirChanged();
    virtual int GetPrimaryLanguage();
    virtual void ReorderMainDictionaries();
    // Saves and loads the configuration again, under the exclusive lock.
    virtual void ReloadConfig();
    // Holds the dictionary set exclusively for the life of the object, for a
    // caller that changes the words of a dictionary while another thread may
    // ask questions. Questions on the holding thread still work.
    class TDictionaryChange {
    public:
        explicit TDictionaryChange(TZelvikSpell3Base& owner) : write_(owner.set_->Lock()) {
            owner.SetChanged();
        }

    private:
        TDictionaryLock::TWrite write_;
    };
    [[nodiscard]] TDictionaryChange LockDictionaries() { return TDictionaryChange(*this); }

    const std::vector<std::unique_ptr<TMainDictionary>>& MainDictionaries() const {
        return set_->Main();
    }
    // Writes every dictionary with unsaved changes and the configuration when
    // it changed, now rather than when the checker is destroyed (which may be
    // after static objects that saving needs). Throws Exception when a save
    // fails; the other dictionaries are still written.
    void SavePendingChanges();
    // One line for each configured main dictionary that could not be opened
    // (which file and why); loads the configuration and the set first.
    std::vector<std::string> MainDictionaryProblems();
    // Throws Exception with those lines when there are any: a check without
    // its main dictionaries would report every word.
    void RequireMainDictionaries();
    const std::vector<std::unique_ptr<TCustomDictionary>>& CustomDictionaries() const {
        return set_->Custom();
    }
    const std::vector<std::unique_ptr<TCustomDictionary>>& MSWordDictionaries() const {
        return set_->WordLists();
    }
    TCustomDictionary* ActiveCustomDictionary() const { return set_->ActiveCustom(); }
    TCustomDictionary* MappingDictionary() const { return set_->Mapping(); }
    TCustomDictionary* LearningDictionary() const { return set_->Learning(); }
    TCustomDictionary& InternalDictionary() { return set_->Internal(); }
    // ConfigDictionaryDir followed by the configuration's added folders.
    const TStringList& DictionaryFolders() const { return set_->Folders(); }
    bool EnglishLoaded() const { return set_->EnglishLoaded(); }
    // Words the main dictionary at `index` confirmed since it was opened.
    std::uint32_t MainDictionaryHits(std::size_t index) const;

    // ---- dictionary files -----------------------------------------------------------
    virtual std::string ExpandPath(std::string_view path) const;
    virtual std::string ExpandConfigID(std::string_view path) const;
    virtual std::unique_ptr<TMainDictionary> OpenMainDictionary(const std::string& name);
    virtual std::unique_ptr<TCustomDictionary> OpenCustomDictionary(const std::string& name);
    virtual std::unique_ptr<TCustomDictionary>
    OpenMSWordCustomDictionary(const std::string& fileName);
    virtual void NewCustomDictionary(const std::string& name);
    virtual bool RenameCustomDictionary(const std::string& oldName, const std::string& newName);
    virtual void DeleteCustomDictionary(const std::string& name);
    virtual void SetCustomDictionaryListed(const std::string& name, bool inUse);
    virtual void SetMSWordCustomListed(const std::string& path, bool inUse);
    virtual void FindDictionaryFiles(std::string_view extension, TStringList& list);
    virtual const TStringList& GetMainDictionaryFiles();
    virtual const TStringList& GetCustomDictionaryFiles();
    const TStringList& GetMSWordCustomDictionaryFiles() override;

    // ---- check runs (ZelvikSpell3Run.cpp) ---------------------------------------------
    // Each starts a run; with SynchronousCheck the call returns when it has
    // ended, pumping the application's messages meanwhile. Replacements of
    // CheckText land in Text.
    virtual void CheckText(std::string& Text);
    virtual void CheckEditControl(ui::TWinControl* Control, TSpellCheckMode Mode);
    virtual void CheckRichEditControl(ui::TWinControl* Control, TSpellCheckMode Mode);
    virtual void CheckWindow(ui::TWinControl* Handle, TSpellCheckMode Mode);
    // A parser passed by pointer stays the caller's; one handed over is freed
    // at the end of the run when OwnsParser is set (else when the component
    // goes).
    virtual void CheckParser(TControlParser* Parser, TSpellCheckMode Mode);
    void CheckParser(std::unique_ptr<TControlParser> Parser, TSpellCheckMode Mode);
    virtual void ContinueCheck();
    virtual void CompleteCheck();
    virtual void CheckWithWrap(TControlParser* Parser);
    virtual void BeginMultiPart();
    virtual void EndMultiPart();
    virtual void StopCheck(bool Flag);
    virtual void ResumeCheck();
    // Dialog commands; each does nothing outside a run.
    virtual void Ignore();
    virtual void IgnoreAll();
    virtual void Change(const std::string& Replacement);
    virtual void ChangeAll(const std::string& Replacement);
    virtual void Add();
    virtual void AutoCorrect(const std::string& Replacement);
    virtual void Undo();
    virtual void IgnoreRepeated();
    virtual void DeleteRepeated();
    virtual void Cancel();
    virtual void ReplaceWord(const std::string& Replacement, int State);
    virtual void SkipWord(int State);
    // Counting scans without dialog (CheckWords false counts only words).
    virtual void ScanParser(TControlParser* Parser, TSpellCheckMode Mode, bool CheckWords,
                            bool StopAtFirstError, bool& HasErrors, int& ErrorCount,
                            int& WordsCounted);
    int CountTextWords(const std::string& Text);
    int CountControlWords(ui::TWinControl* Control, TSpellCheckMode Mode);
    int CountWords(TControlParser* Parser, TSpellCheckMode Mode);
    int CountWords(std::unique_ptr<TControlParser> Parser, TSpellCheckMode Mode);

    // ---- undo -------------------------------------------------------------------------
    bool CanUndo() const { return !UndoList.empty(); }
    virtual void ClearUndo();
    virtual void AddUndo(TSpellAction Action, const std::string& Replacement, bool Automatic);
    virtual void NotifyUndo(int UndoState, TSpellAction Action, int& Data);
    virtual void UndoLast();

    // ---- the spell dialog (DialogHosting.cpp) --------------------------------------------
    // Create: a dialog is needed (store a new form); otherwise free SpellForm.
    std::function<void(TZelvikSpell3Base&, ui::TForm*& SpellForm, bool Create)> OnCreateSpellDialog;
    std::function<void(TZelvikSpell3Base&)> OnSpellDialogShow;
    std::function<void(TZelvikSpell3Base&)> OnSpellDialogHide;
    std::function<void(TZelvikSpell3Base&)> OnPositionDialog;
    std::function<void(TZelvikSpell3Base&)> OnShowEndMessage;
    std::function<void(TZelvikSpell3Base&)> OnDialogActivate;
    std::function<void(TZelvikSpell3Base&)> OnDialogDeactivate;
    std::function<void(TZelvikSpell3Base&, TSpellLanguageString Id, std::string& Text)> OnGetString;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Owner)> OnShowConfigDialog;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Owner)> OnShowCustomDictionariesDialog;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Owner, TCustomDictionary* Dictionary)>
        OnShowEditCustomDictionaryDialog;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Owner)> OnShowAddDictionaryDir;

    virtual TSpellDialogControl* BindDialogControl(ui::TForm* Form,
                                                   TCustomDictionary* CustomDictionary);
    virtual void DialogShowHook(ui::TForm& Form);
    virtual void DialogDeactivateHook(ui::TForm& Form);
    virtual void DialogActivateHook(ui::TForm& Form);
    virtual void PromptWord();
    virtual void MoveDialogOffSelection(bool Horizontal, bool Vertical);
    virtual void PlaceDialogBesideControl();
    virtual void PositionDialog();
    virtual void AvoidSelection();
    // The default dialog; the engine has none (a subclass supplies it).
    virtual void CreateSpellDialog() {}
    virtual void ShowSpellDialog();
    virtual void HideSpellDialog();
    void CloseSpellDialog() { HideSpellDialog(); }
    virtual void ShowEndMessage();
    // Moves Form off R (below it, or above it when there is no room below),
    // never off its monitor.
    static void MoveFormOffRect(ui::TForm& Form, const ui::TRect& R, bool Horizontal,
                                bool Vertical);
    static void ClampToMonitor(ui::TForm& Form, int X, int Y);
    virtual void GetString(TSpellLanguageString Id, std::string& Text);
    std::string GetString(TSpellLanguageString Id);
    // Raise their event; the default dialogs belong to a subclass.
    virtual void ShowConfigDialog(ui::TComponent* Owner);
    virtual void ShowCustomDictionariesDialog(ui::TComponent* Owner);
    virtual void ShowEditCustomDictionaryDialog(ui::TComponent* Owner,
                                                TCustomDictionary* Dictionary);
    virtual void ShowAddDictionaryDir(ui::TComponent* Owner);
    void ShowConfigDialog() { ShowConfigDialog(nullptr); }
    void ShowCustomDictionariesDialog() { ShowCustomDictionariesDialog(nullptr); }
    void ShowEditCustomDictionaryDialog(TCustomDictionary* Dictionary) {
        ShowEditCustomDictionaryDialog(nullptr, Dictionary);
    }
    void ShowAddDictionaryDir() { ShowAddDictionaryDir(nullptr); }

    ui::TForm* SpellForm = nullptr;
    TSpellDialogControl* DialogControl = nullptr;
    bool DialogShown = false;
    bool DialogDeactivated = false;

    // ---- the spelling menu (SpellingMenu.cpp) -------------------------------------------
    // Menus and items are window-system components (a TPopupMenu and its
    // TMenuItems unless the events make their own).
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Owner, ui::TComponent*& PopupMenu)>
        OnPopupCreateMenu;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Menu, ui::TComponent* SubMenu,
                       const std::string& Caption, bool Enable, bool HasChildren, int Tag,
                       ui::TComponent*& MenuItem)>
        OnPopupAddMenuItem;
    std::function<void(TZelvikSpell3Base&, ui::TComponent* Menu, int XPos, int YPos,
                       int& PopupAction, std::string& PopupWord)>
        OnPopupDoMenu;
    std::function<void(TZelvikSpell3Base&, const std::string& Word, std::string& ResultWord,
                       TSpellPopupOption& PopupResult)>
        OnPopupResult;
    // Options: 0x80 suggestions, 0x40 Ignore, 0x20 Ignore All, 0x10 Add,
    // 0x08 Change All, 0x04 Auto Correct, 0x02 Spelling.
    virtual TSpellPopupOption ShowSpellingMenu(ui::TComponent* Control, std::uint8_t Options,
                                               std::string& Word, int X, int Y);
    virtual ui::TComponent* CreatePopupMenu(ui::TComponent* Control);
    virtual ui::TComponent* AddPopupMenuItem(ui::TComponent* Menu, ui::TComponent* SubMenu,
                                             const std::string& Caption, bool Enable,
                                             bool HasChildren, int Tag);
    virtual void RunPopupMenu(ui::TComponent* Menu, int X, int Y);
    virtual void PopupItemClick(ui::TMenuItem& Item);
    bool PopupActive = false;
    int PopupTag = 0;
    std::string PopupCaption;

    // ---- IConfigOwner --------------------------------------------------------------------
    void ReadConfigString(const std::string& configId, const std::string& key,
                          const std::string& defaultValue, std::string& value) override;
    void WriteConfigString(const std::string& configId, const std::string& key,
                           const std::string& value) override;
    void ConfigLoaded() override;
    void ConfigSaved() override;

    // Run state of a check run.
    TControlParser* CurrentParser = nullptr;
    bool OwnsParser = true;
    bool Checking = false;
    bool Cancelled = false;
    bool ChangesMade = false;
    std::string CurrentWord;
    std::string PreviousWord;
    bool IsRepeated = false;
    std::int32_t WordCount = 0;
    std::int32_t ReorderCountdown = 100;
    std::int32_t StartCursorX = 0;
    std::int32_t StartCursorY = 0;
    bool MultiPart = false;
    bool HideDialogAtEnd = true;
    // Set from the options word; read by questions and suggestions from any thread.
    std::atomic<bool> PrimaryOnly = false;
    bool PromptRepeated = true;
    std::atomic<bool> FixDualCaps = true;
    std::uint16_t CachedOptions = 0;
    std::vector<std::unique_ptr<TZelvikUndo>> UndoList;

protected:
    // Runs `question` under the shared lock once the set is ready to be read
    // without loading anything.
    template <class Question> auto Ask(Question&& question);
    // Loads the configuration and maps and loads every dictionary of the set.
    void MakeReady();
    // The run parser, for questions asked on the component's own thread.
    TControlParser* QuestionParser() const;

    bool InMainDictionaries(const std::string& word) { return set_->InMainDictionaries(word); }
    bool InAnyDictionary(const std::string& word) { return set_->InAnyDictionary(word); }
    bool PossessiveOfKnownWord(const std::string& word);
    bool WordAcceptable(const std::string& word);
    bool WordAcceptableAsItStands(const std::string& word);
    bool WordExcluded(const std::string& word);
    bool CodeProfileAccepts(const std::string& word, const std::string& adjusted);
    // Whether a main or the programming dictionary holds a word within
    // `edits` edits of `word`; nothing when that cannot be told (a small
    // primary dictionary, a walk out of nodes).
    std::optional<bool> NearDictionaryWord(std::string_view word, int edits);
    void OpenProfileDictionary();
    void BindEngine();
    void EngineCharacter(char ch, TControlParser* parser, bool& skip);
    void EngineWordFound(const std::string& word, TControlParser* parser, bool& again);
    void RebuildFolders();
    void ForgetFileCaches();
    // Marks the set as needing MakeReady before the next shared read.
    void SetChanged() { set_->SetChanged(); }
    // Run and dialog helpers.
    void ScanToNextStop();
    void FreeParser(TControlParser* parser);
    bool RunRefused() const { return Checking || (MultiPart && Cancelled); }
    void PumpUntilEnd();
    void AbortRun();
    // Takes `form` as the spell dialog (none: no dialog).
    void SetSpellForm(ui::TForm* form);
    void RestoreFormHandlers();

private:
    class TOpener;
    class TSuggestionHost;
    bool ActiveCustomTakesWords();
    std::unique_ptr<TParsingEngine> engine_;
    std::unique_ptr<TDictionarySet> set_;
    std::unique_ptr<TSpellSuggester> suggester_;
    std::unique_ptr<TZelvikConfig> config_;
    TParserIgnoreList rules_;

    std::shared_ptr<TCodeProfile> codeProfile_;
    std::shared_ptr<TCodeProfile> parkedProfile_;
    TStringList mainOverride_;
    std::string newDictionaryFolder_;

    TConfigStorage configStorage_ = TConfigStorage::csRegistry;
    std::string configId_ = "%UserName%";
    std::string configFilename_ = "%AppDir%/Spell.cfg";
    std::string configRegistryKey_ = "Software\\Zelvikon Software\\%AppName%";
    TStringList configDictionaryDir_;
    bool configUseMSWordCustom_ = true;
    TStringList configDefaultMain_;
    TStringList configDefaultCustom_;
    std::string configDefaultActiveCustom_ = "%ConfigID%.zvu";
    TSpellOptions configDefaultOptions_{soLiveSpelling,  soLiveCorrect, soInternet,
                                        soAbbreviations, soRepeated,    soDUalCaps};
    bool configDefaultUseMSWordCustom_ = false;

    bool keepDictionariesActive_ = false;
    std::string mappingDictionaryName_;
    bool suggestionsLearning_ = true;
    std::string suggestionsLearningDict_ = "%AppDir%/%UserName%_sp.zvl";
    std::string quoteChars_ = ">";
    bool liveSpelling_ = true;
    bool liveCorrect_ = true;
    bool loading_ = false;
    bool rulesBuilt_ = false;

    // What a check run keeps between its steps.
    struct TRunState {
        // Parsers handed over to a run.
        std::vector<std::unique_ptr<TControlParser>> heldParsers;
        bool inPrompt = false;          // a run's prompt is being raised
        bool continueRequested = false; // a command in the prompt asked to go on
        bool completing = false;
        bool quietEnd = false; // a run ended by an error shows no end message
        // Settings of a multi-part run, put back at its end.
        bool savedHideDialogAtEnd = true;
        bool savedKeepActive = false;
        // The spell dialog's own handlers while the run's hooks are installed.
        std::function<void(ui::TForm&)> savedOnShow, savedOnDeactivate, savedOnActivate;
        bool hooksInstalled = false;
    };
    TRunState run_;
    // Watches the spell dialog's lifetime; frees it when the component goes.
    class TFormWatch;
    struct TFormWatchDeleter {
        void operator()(TFormWatch* watch) const;
    };
    std::unique_ptr<TFormWatch, TFormWatchDeleter> formWatch_;
    friend class TFormWatch;

    std::thread::id ownerThread_;
};

} // namespace lexmend
