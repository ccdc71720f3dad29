// The form check's walk over components and their properties, the same
// for both interface generations: every non-empty text property that is
// not excluded goes to CheckProperty, string lists as one text, other
// objects are descended into.
#pragma once

#include <set>
#include <string>

#include "expert/ExpertState.h"
#include "expert/LexmendMenu.h"
#include "platform/Errors.h"
#include "platform/ui/Application.h"

namespace lexmend::expert {

inline constexpr const char* kErrorSettingProperty = "Error Setting property value.";

// Walks components recursively and sends their texts to the library one at a time. The visited set
// and the abort flag belong to the walker, not to one call of Walk, so several calls on one walker
// skip objects already seen and stop together once a check is cancelled. The menu is borrowed and
// must outlive the walker.
template <class TComp> class TFormWalk {
public:
    TFormWalk(TLexmendMenu& menu, std::string projectFile, bool wideStrings)
        : menu_(&menu), project_(std::move(projectFile)), wide_(wideStrings) {}

    // Checks the component's own properties first, then its child components. descend governs only
    // the children: with false they are skipped, while objects found in properties are walked in
    // full by CheckProp.
    void Walk(TComp* comp, const std::string& path, bool descend) {
        if (aborted_) {
            Abort();
        }
        // Each object once: properties that refer to objects could
        // otherwise lead the walk around in circles.
        if (!comp || !visited_.insert(comp).second) {
            return;
        }
        for (int i = 0; i < comp->GetPropCount() && !aborted_; ++i) {
            CheckProp(*comp, i, path);
        }
        if (aborted_) {
            Abort();
        }
        for (int i = 0; i < comp->GetComponentCount(); ++i) {
            TComp* child = comp->GetComponent(i);
            if (!child) {
                continue;
            }
            const std::string childPath = path + "." + PathName(*child);
            if (descend) {
                Walk(child, childPath, true);
            }
        }
    }

private:
    // The name used in captions: a component's own name, or for other objects the class name
    // without its leading T, so a TFont appears as Font. Without a handle the interface's type
    // name takes the place of the class name.
    static std::string PathName(TComp& comp) {
        lexmend::ide::TPersistent* handle = comp.GetComponentHandle();
        if (handle && handle->AsComponent()) {
            return handle->AsComponent()->Name();
        }
        std::string cls = handle ? handle->ClassName() : comp.GetComponentType();
        if (!cls.empty() && cls[0] == 'T') {
            cls.erase(0, 1);
        }
        return cls;
    }

    // Wide strings count as text only when the walker was made with wideStrings; otherwise
    // CheckProp passes over them.
    bool IsText(lexmend::ide::TTypeKind kind) const {
        using lexmend::ide::TTypeKind;
        return kind == TTypeKind::tkString || kind == TTypeKind::tkWChar ||
               kind == TTypeKind::tkLString || (wide_ && kind == TTypeKind::tkWString);
    }

    // Fills in what is the same for every check. The request points into project_ and carries the
    // menu's address as an integer, so it must not outlive the walker or the menu.
    TPropertyCheckRequest NewRequest() const {
        TPropertyCheckRequest r{};
        r.Reserved = 4;
        r.CallerData = reinterpret_cast<intptr_t>(menu_);
        r.Cancelled = 0;
        r.NoExclusion = 0;
        r.ProjectFile = project_.c_str();
        return r;
    }

    // The flag is set before Abort is called, so that the loops and any later Walk on this walker
    // stop too.
    void Check(TPropertyCheckRequest& r) {
        Expert().Library.CheckProperty(r);
        if (r.Cancelled) {
            aborted_ = true;
            Abort();
        }
    }

    // Handles one property by kind: a text is checked directly, a collection is walked item by
    // item, a listed string class is checked as one text, and another object is walked as if it
    // were a component. Remaining kinds are ignored.
    void CheckProp(TComp& comp, int index, const std::string& path) {
        const lexmend::ide::TTypeKind kind = comp.GetPropType(index);
        const std::string type = comp.GetComponentType();
        const std::string prop = comp.GetPropName(index);
        if (IsText(kind)) {
            std::string value;
            if (menu_->ExcludedProps().Excludes(type, prop) || !comp.GetPropValue(index, value) ||
                value.empty()) {
                return;
            }
            const std::string caption = path + "." + prop;
            TPropertyCheckRequest r = NewRequest();
            // The request only borrows these strings; caption, value, type and prop are locals
            // that live until the check has returned and its result is used.
            r.Caption = caption.c_str();
            r.Value = value.c_str();
            r.ClassName = type.c_str();
            r.PropName = prop.c_str();
            Check(r);
            if (r.Changed && r.NewValue) {
                // The new text is trimmed before it is stored. A refused value is reported and the
                // walk goes on with the next property.
                if (!comp.SetProp(index, TrimText(r.NewValue))) {
                    ui::Application().MessageBox(kErrorSettingProperty, ui::Application().Title(),
                                                 ui::mb::Ok | ui::mb::IconError);
                }
            }
            return;
        }
        if (kind != lexmend::ide::TTypeKind::tkClass) {
            return;
        }
        TComp* object = comp.GetPropObject(index);
        if (!object) {
            return;
        }
        // A collection's items are walked one by one under the property's
        // path and their place: Form1.Grid1.Columns[0].Title.Caption.
        if (lexmend::ide::TPersistent* handle = object->GetComponentHandle();
            handle && handle->AsCollection()) {
            // Collections do not pass through Walk themselves, so they are entered in the visited
            // set here; only their items are checked, not their own properties.
            if (!visited_.insert(object).second) {
                return;
            }
            for (int k = 0; k < object->GetComponentCount() && !aborted_; ++k) {
                Walk(object->GetComponent(k), path + "." + prop + "[" + std::to_string(k) + "]",
                     true);
            }
            return;
        }
        const std::string objectType = object->GetComponentType();
        const TStringList& lists = menu_->TStringsClasses();
        // The menu's list of class names decides which objects count as string lists. A match ends
        // in a return on every path, so a string list is never also walked as an object.
        for (int k = 0; k < lists.Count(); ++k) {
            if (!ui::SameName(lists[k], objectType)) {
                continue;
            }
            if (menu_->ExcludedProps().Excludes(type, prop)) {
                return;
            }
            lexmend::ide::TPersistent* handle = object->GetComponentHandle();
            lexmend::ide::TStrings* strings = handle ? handle->AsStrings() : nullptr;
            if (!strings) {
                return;
            }
            const std::string caption = path + "." + prop;
            const std::string text = strings->Text();
            // A list holding only blanks and line breaks is not sent, but the text that is sent
            // stays untrimmed.
            if (TrimText(text).empty()) {
                return;
            }
            TPropertyCheckRequest r = NewRequest();
            r.Caption = caption.c_str();
            r.ClassName = type.c_str();
            r.PropName = prop.c_str();
            r.Value = text.c_str();
            Check(r);
            if (r.Changed) {
                try {
                    // Unlike a single text, the result is stored untrimmed, and a null new value
                    // empties the list.
                    strings->SetText(r.NewValue ? r.NewValue : "");
                } catch (const std::exception&) {
                    ui::Application().MessageBox(kErrorSettingProperty, ui::Application().Title(),
                                                 ui::mb::Ok | ui::mb::IconError);
                }
            }
            return;
        }
        if (!aborted_) {
            // The path takes the object's name from PathName, not the property's name: a TFont
            // held by Form1.Label1 is walked as Form1.Label1.Font.
            Walk(object, path + "." + PathName(*object), true);
        }
    }

    TLexmendMenu* menu_;
    std::string project_;
    bool wide_;
    bool aborted_ = false;
    std::set<const void*> visited_;
};

} // namespace lexmend::expert
