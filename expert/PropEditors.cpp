/*
 * Connects the IDE's property inspector to the library's property checker. Each editor gathers the
 * class name, property name, path and current text into a request, runs the check, and stores the
 * new text when the library reports a change. A string property is written back through its
 * editor, while a string list is changed in place and the designer is told. The registration
 * function gives the IDE one factory for each editor class.
 */
#include "expert/PropEditors.h"

#include "expert/ExpertState.h"

namespace lexmend::expert {

namespace ide = lexmend::ide;

namespace {

// The path of a property of the first selected object.
std::string PathOf(ide::TPersistent* object, ide::IDesigner* designer, const std::string& prop) {
    ide::TComponentObject* component = object ? object->AsComponent() : nullptr;
    if (!component) {
        return "";
    }
    ide::TComponentObject* root = designer ? designer->GetRoot() : nullptr;
    // With root Form1, its Button1 gives "Form1.Button1.Caption". The root does not own itself, so
    // its own caption gives "Form1.Caption".
    if (root && component->Owner() == root) {
        return root->Name() + "." + component->Name() + "." + prop;
    }
    return component->Name() + "." + prop;
}

// The file in front in the IDE: the form whose property is edited.
std::string CurrentFile() {
    ide::IBorlandIDEServices* services = Expert().BorlandIDEServices;
    ide::TIToolServices* tools = services ? services->GetToolServices() : nullptr;
    return tools ? tools->GetCurrentFile() : "";
}

// The value initialization clears Changed and NewValue, so a call that fills in neither leaves the
// property as it was.
TPropertyCheckRequest NewRequest() {
    TPropertyCheckRequest r{};
    r.Reserved = 4;
    r.ProjectFile = nullptr;
    r.NoExclusion = 1;
    r.CallerData = 0;
    r.Cancelled = 0;
    return r;
}

} // namespace

std::string TLexmendStringPropEdit::PropertyPath() const {
    return PathOf(PropCount() > 0 ? GetComponent(0) : nullptr, Designer(), GetName());
}

void TLexmendStringPropEdit::Edit() {
    ide::TPersistent* object = PropCount() > 0 ? GetComponent(0) : nullptr;
    // The request holds bare pointers into these strings, so they are named locals that live until
    // the call is over. A temporary's c_str() would dangle.
    const std::string path = PathOf(object, Designer(), GetName());
    const std::string className = object ? object->ClassName() : "";
    const std::string propName = GetName();
    const std::string value = GetStrValue();
    TPropertyCheckRequest r = NewRequest();
    r.ClassName = className.c_str();
    r.PropName = propName.c_str();
    r.Caption = path.c_str();
    r.Value = value.c_str();
    TCheckedFile checked(Expert().Library, CurrentFile());
    Expert().Library.CheckProperty(r);
    // Both tests are needed: a change without text would pass null on to TrimText. The accepted
    // text is trimmed before it is stored.
    if (r.Changed && r.NewValue) {
        SetStrValue(TrimText(r.NewValue));
    }
}

void TLexmendTStringsPropEdit::Edit() {
    ide::TPersistent* object = PropCount() > 0 ? GetComponent(0) : nullptr;
    ide::TStrings* strings = GetStringsValue();
    // Without a list there is nothing to read or write, so the library is not called.
    if (!strings) {
        return;
    }
    const std::string path = PathOf(object, Designer(), GetName());
    const std::string className = object ? object->ClassName() : "";
    const std::string propName = GetName();
    const std::string value = strings->Text();
    TPropertyCheckRequest r = NewRequest();
    r.ClassName = className.c_str();
    r.PropName = propName.c_str();
    r.Caption = path.c_str();
    r.Value = value.c_str();
    TCheckedFile checked(Expert().Library, CurrentFile());
    Expert().Library.CheckProperty(r);
    if (r.Changed && r.NewValue) {
        // Writes into the property's own list object and, unlike the string editor, leaves the
        // text untrimmed, so blank lines and indentation at the ends survive.
        strings->SetText(r.NewValue);
        // The form changed: the designer learns it as for any other edit.
        if (ide::IDesigner* designer = Designer()) {
            designer->Modified();
        }
    }
}

// The factories capture nothing, so they stay valid after this function returns.
void RegisterPropertyEditors(ide::IBorlandIDEServices& services) {
    auto strings = [](ide::IProperty& p) -> std::unique_ptr<ide::TPropertyEditor> {
        return std::make_unique<TLexmendStringPropEdit>(p);
    };
    auto lists = [](ide::IProperty& p) -> std::unique_ptr<ide::TPropertyEditor> {
        return std::make_unique<TLexmendTStringsPropEdit>(p);
    };
    services.RegisterPropertyEditor("string", "", "", strings);
    // TCaption is a type of its own in Delphi, distinct from string, so it is registered
    // separately with the same factory.
    services.RegisterPropertyEditor("TCaption", "", "", strings);
    services.RegisterPropertyEditor("TStrings", "", "", lists);
}

} // namespace lexmend::expert
