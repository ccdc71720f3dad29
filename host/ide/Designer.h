// The form designer of the IDE host: the live components of a form read
// from its form file, their properties by kind, the objects and string
// lists properties refer to, and the component interfaces of both IDE
// generations over them. Changes go straight into the form file's tree,
// so writing the tree saves them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide/FormFile.h"
#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::host::ide {

using lexmend::ide::TTypeKind;

class TDesignForm;
class TDesignObject;

struct TDesignProp {
    std::string Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string Value;                     // string kinds; others as written
    std::unique_ptr<TDesignObject> Object; // tkClass
    TFormValue* Source = nullptr;          // the value in the form file
    bool IsName = false;                   // the component's Name
    bool ReadOnly = false;                 // SetProp refuses it
};

bool IsStringKind(TTypeKind kind);

class TDesignObject {
public:
    TDesignObject(TDesignForm& form, std::string className)
        : Form(&form), ClassName(std::move(className)) {}
    virtual ~TDesignObject();
    TDesignObject(const TDesignObject&) = delete;
    TDesignObject& operator=(const TDesignObject&) = delete;

    virtual lexmend::ide::TPersistent& Handle() = 0;
    virtual std::string DisplayName() const { return ClassName; }
    TDesignProp* FindProp(std::string_view name);
    // Stores a string value; false when refused.
    virtual bool SetProp(TDesignProp& prop, std::string_view value);

    lexmend::ide::IOTAComponent* OtaInterface();
    lexmend::ide::TIComponentInterface* ClassicInterface();

    TDesignForm* Form;
    std::string ClassName;
    std::vector<TDesignProp> Props;
    std::vector<std::unique_ptr<TDesignObject>> Children;

private:
    std::unique_ptr<lexmend::ide::IOTAComponent> ota_;
    std::unique_ptr<lexmend::ide::TIComponentInterface> classic_;
};

class TDesignComponent final : public lexmend::ide::TComponentObject, public TDesignObject {
public:
    TDesignComponent(TDesignForm& form, TFormObject& source, TDesignComponent* owner);
    lexmend::ide::TPersistent& Handle() override { return *this; }
    std::string DisplayName() const override { return source_->Name; }
    std::string ClassName() const override { return TDesignObject::ClassName; }
    std::string Name() const override { return source_->Name; }
    TComponentObject* Owner() const override { return owner_; }
    bool SetProp(TDesignProp& prop, std::string_view value) override;
    // The component of that name here or below, or none.
    TDesignComponent* Find(std::string_view name);

private:
    TFormObject* source_;
    TDesignComponent* owner_;
};

class TDesignPersistent final : public lexmend::ide::TPersistent, public TDesignObject {
public:
    TDesignPersistent(TDesignForm& form, std::string className)
        : TDesignObject(form, std::move(className)) {}
    lexmend::ide::TPersistent& Handle() override { return *this; }
    std::string ClassName() const override { return TDesignObject::ClassName; }
};

class TDesignStrings final : public lexmend::ide::TStrings, public TDesignObject {
public:
    TDesignStrings(TDesignForm& form, std::string className, TFormValue& list)
        : TDesignObject(form, std::move(className)), list_(&list) {}
    lexmend::ide::TPersistent& Handle() override { return *this; }
    std::string ClassName() const override { return TDesignObject::ClassName; }
    // Each line followed by CR LF, as the class library's lists give it.
    std::string Text() const override;
    void SetText(std::string_view text) override;

private:
    TFormValue* list_;
};

// A collection property's object; its items are its Children.
class TDesignCollection final : public lexmend::ide::TCollection, public TDesignObject {
public:
    TDesignCollection(TDesignForm& form, std::string className)
        : TDesignObject(form, std::move(className)) {}
    lexmend::ide::TPersistent& Handle() override { return *this; }
    std::string ClassName() const override { return TDesignObject::ClassName; }
};

// One form in the designer: its file tree, its components and selection,
// and the form editor interfaces of both generations.
class TDesignForm {
public:
    TDesignForm(std::string fileName, std::unique_ptr<TFormObject> tree);
    // Reads the form from the file's bytes (throws EFormFileError). A file
    // that is valid UTF-8 shows its texts in the active code page and takes
    // changed texts back as UTF-8.
    TDesignForm(std::string fileName, std::string_view fileBytes);
    ~TDesignForm();

    // The file's bytes with the changed values written in place (the
    // standard layout for a form that was not read from a file).
    std::string FileBytes() const;
    // The bytes were written: later changes are made against them.
    void Saved(std::string_view fileBytes);
    // A string value as the expert reads it, and the value's new text from
    // what the expert wrote (only the changed characters re-encoded).
    std::string CheckText(const TFormValue& value) const;
    std::string FileText(const TFormValue& value, std::string_view checkText) const;

    const std::string& FileName() const { return fileName_; }
    TFormObject& Tree() { return *tree_; }
    TDesignComponent& Root() { return *root_; }
    std::vector<TDesignComponent*>& Selection() { return selection_; }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }
    void Changed() { modified_ = true; }

    lexmend::ide::IOTAFormEditor& OtaEditor() { return *ota_; }
    lexmend::ide::TIFormInterface& ClassicForm() { return *classic_; }

private:
    std::string fileName_;
    std::string original_; // the bytes read or last saved, without a byte order mark
    bool bom_ = false;
    bool fromFile_ = false;
    bool utf8_ = false;
    std::unique_ptr<TFormObject> tree_;
    std::unique_ptr<TDesignComponent> root_;
    std::vector<TDesignComponent*> selection_;
    bool modified_ = false;
    std::unique_ptr<lexmend::ide::IOTAFormEditor> ota_;
    std::unique_ptr<lexmend::ide::TIFormInterface> classic_;
};

} // namespace lexmend::host::ide
