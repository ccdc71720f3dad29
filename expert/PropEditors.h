// Property editors for the property inspector: the ellipsis button of every
// string property and of every string list sends its text to the
// library's property checker and stores the accepted text.
#pragma once

#include <string>

#include "ideapi/IdeDesign.h"
#include "ideapi/IdeServices.h"

namespace lexmend::expert {

class TLexmendStringPropEdit final : public lexmend::ide::TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    void Edit() override;
    lexmend::ide::TPropertyAttributes GetAttributes() override { return lexmend::ide::paDialog; }
    std::string GetValue() override { return GetStrValue(); }
    void SetValue(std::string_view value) override { SetStrValue(value); }
    // Designer root name, component name and property name, joined by ".".
    std::string PropertyPath() const;
};

class TLexmendTStringsPropEdit final : public lexmend::ide::TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    void Edit() override;
    lexmend::ide::TPropertyAttributes GetAttributes() override {
        return lexmend::ide::paDialog | lexmend::ide::paReadOnly;
    }
    std::string GetValue() override { return "(TStrings)"; }
    void SetValue(std::string_view) override {}
};

// Registers both editors with the IDE.
void RegisterPropertyEditors(lexmend::ide::IBorlandIDEServices& services);

} // namespace lexmend::expert
