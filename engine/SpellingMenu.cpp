// The spelling menu that live spelling offers over a marked word:
// suggestions, Ignore, Ignore All, Add, Change All and Auto Correct
// sub-menus, and the spell dialog; the choice is applied here.
#include "engine/ZelvikSpell3Base.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"

namespace lexmend {

// Builds the menu, runs it, then applies the choice that RunPopupMenu leaves in PopupTag and
// PopupCaption. Word is read and written: the replacing choices overwrite it with the chosen
// caption, the others leave it alone. A dismissed menu leaves the tag at 0 and gives spCancel.
TSpellPopupOption TZelvikSpell3Base::ShowSpellingMenu(ui::TComponent* Control, std::uint8_t Options,
                                                      std::string& Word, int X, int Y) {
    // An empty word, or a call that arrives while a menu is still open, is refused before anything
    // is built, and OnPopupResult is not raised for it.
    if (Word.empty() || PopupActive) {
        return spCancel;
    }
    // Word may be overwritten below, and OnPopupResult needs both the old and the new text.
    const std::string asked = Word;
    PopupActive = true;
    TScopeExit inactive{[this] { PopupActive = false; }};
    {
        TDictionaryChange change(*this);
        config_->SetConfigLoaded(true);
    }

    ui::TComponent* menu = CreatePopupMenu(Control);
    // Also frees a menu made by the OnPopupCreateMenu handler, which may have left it null. Being
    // declared after the PopupActive guard, this one runs first, so the menu is gone before
    // another can be opened.
    TScopeExit freeMenu{[menu] {
        if (menu) {
            menu->Free();
        }
    }};

    TStringList suggestions;
    if (Options & SpellPopupBit(spReplace)) {
        // At most five suggestions are asked for. Without spReplace in Options the list stays
        // empty, which also leaves out the Change All and Auto Correct sub-menus below.
        Suggest(Word, 5, suggestions);
        for (const std::string& s : suggestions) {
            AddPopupMenuItem(menu, nullptr, s, true, false, spReplace);
        }
        if (suggestions.Empty()) {
            AddPopupMenuItem(menu, nullptr, GetString(lsMnNoSuggestions), false, false, 0);
        }
        AddPopupMenuItem(menu, nullptr, "-", true, false, 0);
    }
    const bool hasCustom = ActiveCustomDictionary() != nullptr;
    if (Options & SpellPopupBit(spIgnore)) {
        AddPopupMenuItem(menu, nullptr, GetString(lsMnIgnore), true, false, spIgnore);
    }
    if (Options & SpellPopupBit(spIgnoreAll)) {
        AddPopupMenuItem(menu, nullptr, GetString(lsMnIgnoreAll), true, false, spIgnoreAll);
    }
    if (Options & SpellPopupBit(spAdd)) {
        // Without an active custom dictionary Add is shown disabled, while Auto Correct is left
        // out altogether.
        AddPopupMenuItem(menu, nullptr, GetString(lsMnAdd), hasCustom, false, spAdd);
    }
    AddPopupMenuItem(menu, nullptr, "-", true, false, 0);
    if ((Options & SpellPopupBit(spChangeAll)) && !suggestions.Empty()) {
        // The head of the sub-menu has tag 0, so it is no choice itself; its children carry the
        // tag, and their caption is the replacement.
        ui::TComponent* sub =
            AddPopupMenuItem(menu, nullptr, GetString(lsMnChangeAll), true, true, 0);
        for (const std::string& s : suggestions) {
            AddPopupMenuItem(menu, sub, s, true, false, spChangeAll);
        }
    }
    if ((Options & SpellPopupBit(spAutoCorrect)) && !suggestions.Empty() && hasCustom) {
        ui::TComponent* sub =
            AddPopupMenuItem(menu, nullptr, GetString(lsMnAutoCorrect), true, true, 0);
        for (const std::string& s : suggestions) {
            AddPopupMenuItem(menu, sub, s, true, false, spAutoCorrect);
        }
    }
    if (Options & SpellPopupBit(spDialog)) {
        AddPopupMenuItem(menu, nullptr, GetString(lsMnSpelling), true, false, spDialog);
    }

    RunPopupMenu(menu, X, Y);

    TSpellPopupOption result = spCancel;
    const std::string caption = PopupCaption;
    switch (PopupTag) {
    case spDialog:
        result = spDialog;
        break;
    case spAutoCorrect:
        // The dictionary is looked up again because the menu has run since hasCustom was set. If
        // none is active now, Word stays as it was and the result is spCancel.
        if (TCustomDictionary* custom = ActiveCustomDictionary()) {
            {
                // The inner block ends the change before LearnReplacement runs. Both calls need
                // the misspelt Word, so it is overwritten after them.
                TDictionaryChange change(*this);
                custom->AddCorrection(Word, caption);
            }
            LearnReplacement(Word, caption);
            Word = caption;
            result = spAutoCorrect;
        }
        break;
    case spChangeAll: {
        TDictionaryChange change(*this);
        // The correction goes to the internal dictionary, so this choice works without a custom
        // one.
        InternalDictionary().AddCorrection(Word, caption);
    }
        LearnReplacement(Word, caption);
        Word = caption;
        result = spChangeAll;
        break;
    case spAdd:
        if (TCustomDictionary* custom = ActiveCustomDictionary()) {
            TDictionaryChange change(*this);
            custom->AddIgnored(Word);
            result = spAdd;
        }
        break;
    case spIgnoreAll: {
        TDictionaryChange change(*this);
        InternalDictionary().AddIgnored(Word);
        result = spIgnoreAll;
        break;
    }
    case spIgnore:
        result = spIgnore;
        break;
    case spReplace:
        // A single replacement is learned for later suggestions but stored as a correction in no
        // dictionary.
        LearnReplacement(Word, caption);
        Word = caption;
        result = spReplace;
        break;
    default:
        break;
    }
    // Raised for a cancelled menu too, after the dictionary changes are done. PopupActive is still
    // set here, so a handler that asks for another menu gets spCancel.
    if (OnPopupResult) {
        OnPopupResult(*this, asked, Word, result);
    }
    return result;
}

ui::TComponent* TZelvikSpell3Base::CreatePopupMenu(ui::TComponent* Control) {
    if (OnPopupCreateMenu) {
        ui::TComponent* menu = nullptr;
        OnPopupCreateMenu(*this, Control, menu);
        return menu;
    }
    auto* menu = ui::TComponent::Create<ui::TPopupMenu>(Control);
    // A clicked item's caption becomes the replacement text, so no hotkey marks may be put into
    // it.
    menu->SetAutoHotkeys(ui::TMenuAutoFlag::maManual);
    return menu;
}

// An OnPopupAddMenuItem handler takes over completely. Otherwise the item is built here, under
// SubMenu if that is a menu item, else at the top level of Menu.
ui::TComponent* TZelvikSpell3Base::AddPopupMenuItem(ui::TComponent* Menu, ui::TComponent* SubMenu,
                                                    const std::string& Caption, bool Enable,
                                                    bool HasChildren, int Tag) {
    if (OnPopupAddMenuItem) {
        ui::TComponent* item = nullptr;
        OnPopupAddMenuItem(*this, Menu, SubMenu, Caption, Enable, HasChildren, Tag, item);
        return item;
    }
    // A menu made by a handler gets no built-in items; null tells the caller that nothing was
    // added.
    if (OnPopupCreateMenu) {
        return nullptr;
    }
    ui::TMenuItem* parent = dynamic_cast<ui::TMenuItem*>(SubMenu);
    if (parent == nullptr) {
        auto* menu = dynamic_cast<ui::TMenu*>(Menu);
        if (menu == nullptr) {
            return nullptr;
        }
        parent = &menu->Items();
    }
    auto item = std::make_unique<ui::TMenuItem>();
    item->SetCaption(Caption);
    item->SetEnabled(Enable);
    item->SetTag(Tag);
    // Separators, sub-menu heads and the "no suggestions" line have tag 0 and get no click
    // handler.
    if (Tag > 0) {
        item->OnClick = [this](ui::TMenuItem& clicked) { PopupItemClick(clicked); };
    }
    // The parent takes ownership; the returned pointer serves as SubMenu for later calls.
    return parent->Add(std::move(item));
}

void TZelvikSpell3Base::RunPopupMenu(ui::TComponent* Menu, int X, int Y) {
    // Cleared first, or a dismissed menu would repeat the choice made in the previous one.
    PopupTag = 0;
    PopupCaption.clear();
    if (OnPopupDoMenu) {
        OnPopupDoMenu(*this, Menu, X, Y, PopupTag, PopupCaption);
        return;
    }
    if (OnPopupCreateMenu) {
        return;
    }
    if (auto* popup = dynamic_cast<ui::TPopupMenu*>(Menu)) {
        popup->Popup(X, Y);
        // Lets a click that is still queued reach PopupItemClick before the caller reads PopupTag.
        ui::Application().ProcessMessages();
    }
}

// Only records the choice; ShowSpellingMenu applies it once the menu has closed.
void TZelvikSpell3Base::PopupItemClick(ui::TMenuItem& Item) {
    if (Item.Tag() > 0) {
        PopupTag = static_cast<int>(Item.Tag());
        PopupCaption = Item.Caption();
    }
}

} // namespace lexmend
