// A small property inspector: shows the properties of the selected
// component and edits one through the property editor registered for its
// type (the ellipsis button runs the editor's Edit).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide/Designer.h"
#include "ideapi/IdeDesign.h"
#include "ideapi/IdeServices.h"

namespace lexmend::host::ide {

struct TEditorRegistration {
    std::string PropertyType, ComponentClass, PropertyName;
    lexmend::ide::TPropertyEditorFactory Factory;
};

class TPropertyInspector {
public:
    explicit TPropertyInspector(std::vector<TEditorRegistration>& registrations)
        : registrations_(&registrations) {}

    // The type an editor is registered for: "TCaption" for captions,
    // "string" for other string kinds, "TStrings" for lists; empty otherwise.
    static std::string PropertyTypeOf(const TDesignProp& prop);

    // The text the inspector shows for a property of a component.
    std::string Value(TDesignForm& form, TDesignComponent& component, std::string_view prop);
    lexmend::ide::TPropertyAttributes Attributes(TDesignForm& form, TDesignComponent& component,
                                                 std::string_view prop);
    // Presses the ellipsis button; throws Exception when the property has
    // none or does not exist.
    void Edit(TDesignForm& form, TDesignComponent& component, std::string_view prop);
    // Types a value; throws Exception when the property takes no typing.
    void Type(TDesignForm& form, TDesignComponent& component, std::string_view prop,
              std::string_view value);

private:
    struct TSession;
    std::unique_ptr<TSession> Open(TDesignForm& form, TDesignComponent& component,
                                   std::string_view prop);
    std::vector<TEditorRegistration>* registrations_;
};

} // namespace lexmend::host::ide
