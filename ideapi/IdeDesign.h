// Property editors of the property inspector. The IDE makes one editor
// object for a property it shows, through the factory a package
// registered for the property's type; the editor reaches the property
// through IProperty.
#pragma once

#include <string>
#include <string_view>

#include "ideapi/IdeTypes.h"

namespace lexmend::ide {

enum TPropertyAttribute : unsigned {
    paValueList = 1,
    paSubProperties = 2,
    paDialog = 4, // the ellipsis button, which runs Edit
    paMultiSelect = 8,
    paReadOnly = 16 // no typing into the value
};
using TPropertyAttributes = unsigned;

// The designer of the form being edited.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    virtual TComponentObject* GetRoot() = 0;
    // Tells the designer that the form changed.
    virtual void Modified() = 0;
};

// One property of the objects selected in the property inspector.
class IProperty {
public:
    virtual ~IProperty() = default;
    virtual std::string GetName() = 0;
    virtual int PropCount() = 0; // number of selected objects
    virtual TPersistent* GetComponent(int index) = 0;
    virtual std::string GetStrValue() = 0;
    // Stores the value into every selected object and notifies the designer.
    virtual void SetStrValue(std::string_view value) = 0;
    // The list a string-list property holds, or none.
    virtual TStrings* GetStringsValue() = 0;
    virtual IDesigner* Designer() = 0;
};

class TPropertyEditor {
public:
    explicit TPropertyEditor(IProperty& property) : property_(&property) {}
    virtual ~TPropertyEditor() = default;
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;

    virtual void Edit() {}
    virtual TPropertyAttributes GetAttributes() { return 0; }
    virtual std::string GetValue() { return GetStrValue(); }
    virtual void SetValue(std::string_view value) { SetStrValue(value); }

protected:
    std::string GetName() const { return property_->GetName(); }
    int PropCount() const { return property_->PropCount(); }
    TPersistent* GetComponent(int index) const { return property_->GetComponent(index); }
    std::string GetStrValue() const { return property_->GetStrValue(); }
    void SetStrValue(std::string_view value) { property_->SetStrValue(value); }
    TStrings* GetStringsValue() const { return property_->GetStringsValue(); }
    IDesigner* Designer() const { return property_->Designer(); }

private:
    IProperty* property_;
};

} // namespace lexmend::ide
