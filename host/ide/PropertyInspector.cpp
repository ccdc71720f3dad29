/*
 * Reads and changes component properties as an object inspector does, through editors that
 * packages registered or as plain text when none fits. Each public operation opens a short
 * session: Open finds the property, wraps it for the editor interfaces and picks an editor.
 * Changes made through the wrapper reach the component and then mark the form as changed.
 */
#include "host/ide/PropertyInspector.h"

#include "platform/Errors.h"
#include "platform/ui/UITypes.h"

namespace lexmend::host::ide {

namespace ide = lexmend::ide;

namespace {

class TDesigner final : public ide::IDesigner {
public:
    explicit TDesigner(TDesignForm& form) : form_(&form) {}
    ide::TComponentObject* GetRoot() override { return &form_->Root(); }
    void Modified() override { form_->Changed(); }

private:
    TDesignForm* form_;
};

// One property of the one selected component.
class TProperty final : public ide::IProperty {
public:
    // Keeps plain pointers to the form, component and property, so it must not outlive them.
    TProperty(TDesignForm& form, TDesignComponent& component, TDesignProp& prop)
        : designer_(form), component_(&component), prop_(&prop) {}
    std::string GetName() override { return prop_->Name; }
    int PropCount() override { return 1; }
    ide::TPersistent* GetComponent(int index) override {
        return index == 0 ? static_cast<ide::TComponentObject*>(component_) : nullptr;
    }
    std::string GetStrValue() override { return prop_->Value; }
    void SetStrValue(std::string_view value) override {
        // A refused value throws before Modified is called, so a failed change does not mark the
        // form.
        if (!component_->SetProp(*prop_, value)) {
            throw Exception("the property " + prop_->Name + " cannot take that value");
        }
        designer_.Modified();
    }
    ide::TStrings* GetStringsValue() override {
        // Null when the property holds no object, or one that is not a string list.
        return prop_->Object ? prop_->Object->Handle().AsStrings() : nullptr;
    }
    ide::IDesigner* Designer() override { return &designer_; }

private:
    TDesigner designer_;
    TDesignComponent* component_;
    TDesignProp* prop_;
};

} // namespace

struct TPropertyInspector::TSession {
    // Must stay declared before the editor, which was created from a reference to it: members are
    // destroyed in reverse order, so the editor goes first.
    std::unique_ptr<ide::IProperty> property;
    std::unique_ptr<ide::TPropertyEditor> editor; // none: the inspector's own text editing
};

// Names the type that registrations are matched against. A string property called Caption is
// TCaption and not string, so an editor registered for string does not get it. The empty result
// means that no registered editor can apply.
std::string TPropertyInspector::PropertyTypeOf(const TDesignProp& prop) {
    if (IsStringKind(prop.Kind)) {
        return ui::SameName(prop.Name, "Caption") ? "TCaption" : "string";
    }
    if (prop.Object && prop.Object->Handle().AsStrings()) {
        return "TStrings";
    }
    return "";
}

std::unique_ptr<TPropertyInspector::TSession>
TPropertyInspector::Open(TDesignForm& form, TDesignComponent& component, std::string_view name) {
    TDesignProp* prop = component.FindProp(name);
    if (!prop) {
        throw Exception(component.Name() + " has no property " + std::string(name));
    }
    auto session = std::make_unique<TSession>();
    session->property = std::make_unique<TProperty>(form, component, *prop);
    const std::string type = PropertyTypeOf(*prop);
    // The last registration that fits wins, as later packages override
    // the IDE's own editors.
    for (auto it = registrations_->rbegin(); it != registrations_->rend(); ++it) {
        // Type must match; an empty class or property name fits anything. If one package registers
        // TStrings for any class and a later one TStrings for TMemo, a TMemo's Lines gets the
        // later editor and a TListBox's Items the earlier. The class name is compared directly,
        // without looking at ancestors.
        if (type.empty() || !ui::SameName(it->PropertyType, type)) {
            continue;
        }
        if (!it->ComponentClass.empty() &&
            !ui::SameName(it->ComponentClass, component.ClassName())) {
            continue;
        }
        if (!it->PropertyName.empty() && !ui::SameName(it->PropertyName, prop->Name)) {
            continue;
        }
        // The search ends at the first fit even if the factory returns no editor; the property is
        // then handled as plain text.
        session->editor = it->Factory(*session->property);
        break;
    }
    return session;
}

std::string TPropertyInspector::Value(TDesignForm& form, TDesignComponent& component,
                                      std::string_view prop) {
    auto s = Open(form, component, prop);
    if (s->editor) {
        // The editor decides what is shown, which may differ from the stored text.
        return s->editor->GetValue();
    }
    return s->property->GetStrValue();
}

ide::TPropertyAttributes TPropertyInspector::Attributes(TDesignForm& form,
                                                        TDesignComponent& component,
                                                        std::string_view prop) {
    auto s = Open(form, component, prop);
    // Zero means no flags, so without an editor the property appears neither as read-only nor as
    // having a dialog.
    return s->editor ? s->editor->GetAttributes() : 0;
}

void TPropertyInspector::Edit(TDesignForm& form, TDesignComponent& component,
                              std::string_view prop) {
    auto s = Open(form, component, prop);
    // The editor must announce a dialog through paDialog; having an editor is not enough.
    if (!s->editor || !(s->editor->GetAttributes() & ide::paDialog)) {
        throw Exception("the property " + std::string(prop) + " of " + component.Name() +
                        " has no editor dialog");
    }
    s->editor->Edit();
}

void TPropertyInspector::Type(TDesignForm& form, TDesignComponent& component, std::string_view prop,
                              std::string_view value) {
    auto s = Open(form, component, prop);
    if (s->editor) {
        // Read-only bars typing alone; Edit does not test this flag, so a dialog can still change
        // the value.
        if (s->editor->GetAttributes() & ide::paReadOnly) {
            throw Exception("the property " + std::string(prop) + " of " + component.Name() +
                            " takes no typing; use its editor dialog");
        }
        s->editor->SetValue(value);
        return;
    }
    s->property->SetStrValue(value);
}

} // namespace lexmend::host::ide
