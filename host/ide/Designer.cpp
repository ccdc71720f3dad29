/*
 * Turns the tree read from a form file into live components and lets callers of either IDE
 * generation walk and edit them. Building a TDesignForm builds the whole component tree at once:
 * properties become TDesignProp entries, while dotted names, string lists and collections become
 * nested objects. These objects keep raw pointers into the file tree, so the tree must outlive
 * them and its property vectors must not be resized. An edit comes in through SetProp or SetText,
 * is brought to the file's encoding by FileText, lands in the tree and marks the form modified.
 * FileBytes then produces the file from that same tree.
 */
#include "host/ide/Designer.h"

#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "platform/TextLines.h"
#include "platform/ui/UITypes.h"

namespace lexmend::host::ide {

namespace ide = lexmend::ide;

// These are the kinds whose Value is text that SetProp may replace; a property of another kind is
// refused there, because its Value is a piece of form file syntax.
bool IsStringKind(TTypeKind kind) {
    return kind == TTypeKind::tkString || kind == TTypeKind::tkLString ||
           kind == TTypeKind::tkWString || kind == TTypeKind::tkWChar;
}

namespace {

// Picks the accessor by the interface type asked for, so that walking from one adapter to a child
// or property object stays within the same IDE generation.
template <class Base> Base* InterfaceOf(TDesignObject& o) {
    if constexpr (std::is_same_v<Base, ide::IOTAComponent>) {
        return o.OtaInterface();
    } else {
        return o.ClassicInterface();
    }
}

// The component interface of either generation over one designer object.
template <class Base> class TComponentAdapter final : public Base {
public:
    // The pointer is not owned. The object owns its adapter instead, so the adapter lives as long
    // as the object it reads.
    explicit TComponentAdapter(TDesignObject& o) : o_(&o) {}
    std::string GetComponentType() override { return o_->ClassName; }
    ide::TPersistent* GetComponentHandle() override { return &o_->Handle(); }
    int GetPropCount() override { return static_cast<int>(o_->Props.size()); }
    std::string GetPropName(int index) override {
        return Valid(index) ? o_->Props[index].Name : std::string();
    }
    TTypeKind GetPropType(int index) override {
        return Valid(index) ? o_->Props[index].Kind : TTypeKind::tkUnknown;
    }
    // A class property has no text of its own and answers false; its contents are reached through
    // GetPropObject, which in turn gives null for a plain value.
    bool GetPropValue(int index, std::string& value) override {
        if (!Valid(index) || o_->Props[index].Kind == TTypeKind::tkClass) {
            return false;
        }
        value = o_->Props[index].Value;
        return true;
    }
    Base* GetPropObject(int index) override {
        if (!Valid(index) || !o_->Props[index].Object) {
            return nullptr;
        }
        return InterfaceOf<Base>(*o_->Props[index].Object);
    }
    bool SetProp(int index, std::string_view value) override {
        return Valid(index) && o_->SetProp(o_->Props[index], value);
    }
    int GetComponentCount() override { return static_cast<int>(o_->Children.size()); }
    Base* GetComponent(int index) override {
        if (index < 0 || index >= GetComponentCount()) {
            return nullptr;
        }
        return InterfaceOf<Base>(*o_->Children[index]);
    }

private:
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(o_->Props.size()); }
    TDesignObject* o_;
};

// Reads the form's selection afresh on each call, so an index is valid only until the selection
// changes; one out of range gives null. TClassicForm does the same for the classic generation.
class TOtaFormEditor final : public ide::IOTAFormEditor {
public:
    explicit TOtaFormEditor(TDesignForm& f) : f_(&f) {}
    std::string FileName() override { return f_->FileName(); }
    void Show() override {}
    ide::IOTAComponent* GetRootComponent() override { return f_->Root().OtaInterface(); }
    int GetSelCount() override { return static_cast<int>(f_->Selection().size()); }
    ide::IOTAComponent* GetSelComponent(int index) override {
        if (index < 0 || index >= GetSelCount()) {
            return nullptr;
        }
        return f_->Selection()[index]->OtaInterface();
    }

private:
    TDesignForm* f_;
};

class TClassicForm final : public ide::TIFormInterface {
public:
    explicit TClassicForm(TDesignForm& f) : f_(&f) {}
    ide::TIComponentInterface* GetFormComponent() override { return f_->Root().ClassicInterface(); }
    int GetSelCount() override { return static_cast<int>(f_->Selection().size()); }
    ide::TIComponentInterface* GetSelComponent(int index) override {
        if (index < 0 || index >= GetSelCount()) {
            return nullptr;
        }
        return f_->Selection()[index]->ClassicInterface();
    }

private:
    TDesignForm* f_;
};

// Lists, collections and other kinds not named here end as tkUnknown. AddFileProperty sets tkClass
// itself for the values it turns into objects.
TTypeKind KindOf(const TFormValue& v) {
    switch (v.Kind) {
    case TFormValue::TKind::String:
        return v.Wide ? TTypeKind::tkWString : TTypeKind::tkLString;
    case TFormValue::TKind::Integer:
        return TTypeKind::tkInteger;
    case TFormValue::TKind::Float:
        return TTypeKind::tkFloat;
    case TFormValue::TKind::Ident:
        return TTypeKind::tkEnumeration;
    case TFormValue::TKind::Set:
        return TTypeKind::tkSet;
    default:
        return TTypeKind::tkUnknown;
    }
}

// The class of the list a component's property holds, as the class
// library names it for the common controls.
std::string ListClassOf(std::string_view ownerClass) {
    static const std::pair<const char*, const char*> lists[] = {
        {"TMemo", "TMemoStrings"},
        {"TListBox", "TListBoxStrings"},
        {"TComboBox", "TComboBoxStrings"},
        {"TRichEdit", "TRichEditStrings"},
    };
    // Only the owner's class decides, not the property's name: Lines.Strings in a TMemo gives
    // TMemoStrings, and an owner outside the table gets TStringList.
    for (const auto& [owner, list] : lists) {
        if (ui::SameName(ownerClass, owner)) {
            return list;
        }
    }
    return "TStringList";
}

std::string ObjectClassOf(std::string_view propName) {
    if (ui::SameName(propName, "Font")) {
        return "TFont";
    }
    if (ui::SameName(propName, "Title")) {
        return "TColumnTitle";
    }
    // The general rule puts a T before the property's name, so Pen gives TPen; a name whose class
    // does not follow it needs a case above.
    return "T" + std::string(propName);
}

// The classes of a collection and of its items, which the form file does
// not name, as the class library names them for the common controls.
std::pair<std::string, std::string> CollectionClassOf(std::string_view ownerClass,
                                                      std::string_view propName) {
    struct TEntry {
        const char* Owner; // "" for any
        const char* Prop;
        const char* Collection;
        const char* Item;
    };
    // The first match wins, so rows for a given owner must stand before the row for any owner with
    // the same property. Columns of a TDBGrid gives TDBGridColumns, while Columns of an unlisted
    // class falls through to TGridColumns.
    static const TEntry entries[] = {
        {"TDBGrid", "Columns", "TDBGridColumns", "TColumn"},
        {"TListView", "Columns", "TListColumns", "TListColumn"},
        {"", "Columns", "TGridColumns", "TGridColumn"},
        {"", "Panels", "TStatusPanels", "TStatusPanel"},
        {"", "Sections", "THeaderSections", "THeaderSection"},
        {"", "Bands", "TCoolBands", "TCoolBand"},
        {"", "FieldDefs", "TFieldDefs", "TFieldDef"},
        {"", "IndexDefs", "TIndexDefs", "TIndexDef"},
        {"", "Params", "TParams", "TParam"},
    };
    for (const TEntry& e : entries) {
        if ((!*e.Owner || ui::SameName(ownerClass, e.Owner)) && ui::SameName(propName, e.Prop)) {
            return {e.Collection, e.Item};
        }
    }
    return {"TCollection", "TCollectionItem"};
}

// The result has at least one part, even for a name without dots, so callers may use back()
// unchecked. Font.Name gives Font and Name.
std::vector<std::string> SplitDots(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        parts.emplace_back(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Adds one property of the file to an object. The parts before the last dot name objects, which
// are found or made on the way down, and the last part becomes a plain value or a collection on
// the innermost one. Font.Name thus makes a TFont under Font and puts Name in it; a later
// Font.Size finds that TFont and joins it.
void AddFileProperty(TDesignForm& form, TDesignObject& owner, TFormProperty& fp) {
    const std::vector<std::string> parts = SplitDots(fp.Name);
    TDesignObject* holder = &owner;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // True just at the part before a final Strings. For Lines.Strings, i is 0 and there are 2
        // parts, so Lines itself becomes the string list and no property called Strings appears.
        const bool list = i + 2 == parts.size() && ui::SameName(parts.back(), "Strings") &&
                          fp.Value.Kind == TFormValue::TKind::List;
        TDesignProp* p = holder->FindProp(parts[i]);
        if (!p) {
            TDesignProp np;
            np.Name = parts[i];
            np.Kind = TTypeKind::tkClass;
            if (list) {
                np.Object = std::make_unique<TDesignStrings>(form, ListClassOf(holder->ClassName),
                                                             fp.Value);
            } else {
                np.Object = std::make_unique<TDesignPersistent>(form, ObjectClassOf(parts[i]));
            }
            holder->Props.push_back(std::move(np));
            // Taken after push_back, which may move the vector's elements. The object p refers to
            // is on the heap, so holder stays good when Props grows later.
            p = &holder->Props.back();
        }
        if (!p->Object) {
            return; // a plain value and a dotted one under the same name: keep the first
        }
        // The list object stands for the whole property and reads its lines from the file value
        // directly, so no leaf is added.
        if (list) {
            return;
        }
        holder = p->Object.get();
    }
    TDesignProp leaf;
    leaf.Name = parts.back();
    if (fp.Value.Kind == TFormValue::TKind::Collection) {
        // Its items, each with the properties the file gives it.
        auto [collectionClass, itemClass] = CollectionClassOf(holder->ClassName, leaf.Name);
        auto collection = std::make_unique<TDesignCollection>(form, collectionClass);
        for (std::vector<TFormProperty>& element : fp.Value.Elements) {
            auto item = std::make_unique<TDesignPersistent>(form, itemClass);
            // Items go through the same path as components, so dotted names work here too:
            // Title.Caption in a TColumn makes a TColumnTitle holding Caption.
            for (TFormProperty& ep : element) {
                AddFileProperty(form, *item, ep);
            }
            collection->Children.push_back(std::move(item));
        }
        leaf.Kind = TTypeKind::tkClass;
        leaf.Object = std::move(collection);
        holder->Props.push_back(std::move(leaf));
        return;
    }
    leaf.Kind = KindOf(fp.Value);
    // Points into the tree itself, not a copy; this is how SetProp reaches the value that is
    // saved.
    leaf.Source = &fp.Value;
    // A value that is not a string is shown as the file would write it. A copy of the property is
    // written out in a scratch object, and the text between the first " = " and the last line
    // starting with end is cut out, so Width = 100 gives 100.
    leaf.Value = fp.Value.Kind == TFormValue::TKind::String ? form.CheckText(fp.Value) : [&] {
        TFormObject scratch;
        scratch.ClassName = "T";
        scratch.Properties.push_back(fp);
        std::string text = WriteFormFile(scratch);
        const std::size_t eq = text.find(" = ");
        const std::size_t end = text.rfind("\nend");
        return eq == std::string::npos ? std::string() : text.substr(eq + 3, end - eq - 3);
    }();
    holder->Props.push_back(std::move(leaf));
}

} // namespace

TDesignObject::~TDesignObject() = default;

TDesignProp* TDesignObject::FindProp(std::string_view name) {
    for (TDesignProp& p : Props) {
        if (ui::SameName(p.Name, name)) {
            return &p;
        }
    }
    return nullptr;
}

// Refuses values that are not strings and properties without a place in the file tree. The
// component's Name has no Source either, which is why TDesignComponent handles it before coming
// here.
bool TDesignObject::SetProp(TDesignProp& prop, std::string_view value) {
    if (prop.ReadOnly || !IsStringKind(prop.Kind) || !prop.Source) {
        return false;
    }
    // FileText compares the new text with the old one still in Source, so it must run before that
    // text is replaced.
    prop.Source->Text = Form->FileText(*prop.Source, value);
    prop.Value = std::string(value);
    Form->Changed();
    return true;
}

// Made on first use and kept, so repeated calls give the same pointer. It belongs to this object
// and callers must not delete it.
ide::IOTAComponent* TDesignObject::OtaInterface() {
    if (!ota_) {
        ota_ = std::make_unique<TComponentAdapter<ide::IOTAComponent>>(*this);
    }
    return ota_.get();
}

ide::TIComponentInterface* TDesignObject::ClassicInterface() {
    if (!classic_) {
        classic_ = std::make_unique<TComponentAdapter<ide::TIComponentInterface>>(*this);
    }
    return classic_.get();
}

// Name is kept apart from the other properties in the file tree, so it is put in by hand as the
// first one, marked IsName and without a Source.
TDesignComponent::TDesignComponent(TDesignForm& form, TFormObject& source, TDesignComponent* owner)
    : TDesignObject(form, source.ClassName), source_(&source), owner_(owner) {
    TDesignProp name;
    name.Name = "Name";
    name.Kind = TTypeKind::tkLString;
    name.Value = source.Name;
    name.IsName = true;
    Props.push_back(std::move(name));
    for (TFormProperty& fp : source.Properties) {
        AddFileProperty(form, *this, fp);
    }
    // Every component below the root has the root as its owner, however deep it sits: a button on
    // a panel on a form is a child of the panel but owned by the form.
    TDesignComponent* root = owner ? owner : this;
    for (auto& child : source.Children) {
        Children.push_back(std::make_unique<TDesignComponent>(form, *child, root));
    }
}

// Renaming writes the file tree's object directly, and DisplayName, Name and Find see the new name
// at once because they read it from there. An empty name is refused.
bool TDesignComponent::SetProp(TDesignProp& prop, std::string_view value) {
    if (prop.IsName) {
        if (prop.ReadOnly || value.empty()) {
            return false;
        }
        prop.Value = std::string(value);
        source_->Name = prop.Value;
        Form->Changed();
        return true;
    }
    return TDesignObject::SetProp(prop, value);
}

// Searches depth first, this component before its children, and the first match wins. The cast
// holds because the constructor fills a component's Children with components alone.
TDesignComponent* TDesignComponent::Find(std::string_view name) {
    if (ui::SameName(source_->Name, name)) {
        return this;
    }
    for (auto& child : Children) {
        if (auto* c = static_cast<TDesignComponent*>(child.get())->Find(name)) {
            return c;
        }
    }
    return nullptr;
}

std::string TDesignStrings::Text() const {
    TStringList lines;
    for (const TFormValue& item : list_->Items) {
        lines.Add(Form->CheckText(item));
    }
    return lines.Text();
}

// Lines are matched with the old items by position, not by content. Surplus old items are dropped,
// and further lines become new string values.
void TDesignStrings::SetText(std::string_view text) {
    TStringList lines;
    lines.SetText(text);
    std::vector<TFormValue> items;
    for (int i = 0; i < lines.Count(); ++i) {
        // A line in the place of one that was there keeps what it did not change.
        if (static_cast<std::size_t>(i) < list_->Items.size()) {
            TFormValue item = list_->Items[static_cast<std::size_t>(i)];
            if (item.Kind == TFormValue::TKind::String) {
                item.Text = Form->FileText(item, lines[i]);
                items.push_back(std::move(item));
                continue;
            }
        }
        items.push_back(TFormValue::String(Form->FileText(TFormValue::String(""), lines[i])));
    }
    // Replaced only after the loop, which still reads the old items.
    list_->Items = std::move(items);
    Form->Changed();
}

namespace {

std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    return bytes;
}

// Where each character of valid UTF-8 text begins, and the text's end.
std::vector<std::size_t> CharacterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character. In the pair D0 96, D0 masks to C0 and
        // is recorded, while 96 masks to 80 and is skipped.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(utf8.size());
    return starts;
}

} // namespace

// A form made from a tree leaves fromFile_ and utf8_ false, so its texts pass through without
// conversion and FileBytes writes the standard layout.
TDesignForm::TDesignForm(std::string fileName, std::unique_ptr<TFormObject> tree)
    : fileName_(std::move(fileName)), tree_(std::move(tree)),
      root_(std::make_unique<TDesignComponent>(*this, *tree_, nullptr)),
      ota_(std::make_unique<TOtaFormEditor>(*this)),
      classic_(std::make_unique<TClassicForm>(*this)) {}

// The order of the members in the class matters here: original_ feeds utf8_ and tree_, and
// building root_ already calls CheckText, which reads utf8_. Since members are destroyed in
// reverse, the components also go before the tree they point into.
TDesignForm::TDesignForm(std::string fileName, std::string_view fileBytes)
    : fileName_(std::move(fileName)), original_(WithoutBom(fileBytes)),
      bom_(fileBytes.starts_with(kUtf8Bom)), fromFile_(true), utf8_(IsValidUtf8(original_)),
      tree_(ReadFormFile(original_, fileName_)),
      root_(std::make_unique<TDesignComponent>(*this, *tree_, nullptr)),
      ota_(std::make_unique<TOtaFormEditor>(*this)),
      classic_(std::make_unique<TClassicForm>(*this)) {}

std::string TDesignForm::FileBytes() const {
    if (!fromFile_) {
        return WriteFormFile(*tree_);
    }
    // The mark was stripped before parsing, so it is put back here to keep the file as it was
    // found.
    return (bom_ ? std::string(kUtf8Bom) : std::string()) +
           RewriteFormFile(original_, *tree_, fileName_);
}

// Takes the new bytes as the base for the next rewrite, again without their mark. The modified
// flag is left alone; clearing it is up to the caller.
void TDesignForm::Saved(std::string_view fileBytes) {
    if (fromFile_) {
        original_ = std::string(WithoutBom(fileBytes));
    }
}

std::string TDesignForm::CheckText(const TFormValue& value) const {
    // FileText makes the same test, and the two must agree: a text shown unconverted has to be
    // stored unconverted.
    if (!utf8_ || !IsValidUtf8(value.Text)) {
        return value.Text;
    }
    return TCodePage::Active().FromUtf8(value.Text, nullptr, '?');
}

std::string TDesignForm::FileText(const TFormValue& value, std::string_view checkText) const {
    if (!utf8_ || !IsValidUtf8(value.Text)) {
        return std::string(checkText);
    }
    // Only the characters between the unchanged start and end are written
    // anew, so a character the code page lacks survives an edit elsewhere.
    const std::string was = CheckText(value);
    std::size_t head = 0;
    while (head < was.size() && head < checkText.size() && was[head] == checkText[head]) {
        ++head;
    }
    std::size_t tail = 0;
    // Leaving out the head keeps the two runs from overlapping. When aa becomes aaa, head is 2 and
    // tail must stay 0; a tail of 2 would make the length of the middle part wrap around.
    while (tail < was.size() - head && tail < checkText.size() - head &&
           was[was.size() - 1 - tail] == checkText[checkText.size() - 1 - tail]) {
        ++tail;
    }
    const std::vector<std::size_t> starts = CharacterStarts(value.Text);
    // head and tail count bytes of the code page text, which serve as character indexes only when
    // each character took one byte there. Otherwise the whole text is encoded anew.
    if (starts.size() != was.size() + 1) {
        return TCodePage::Active().ToUtf8(checkText);
    }
    // Take a, a two-byte character and b, with starts 0, 1, 3, 4. Putting c before b gives head 2
    // and tail 1, so bytes 0 to 2 are kept, c is encoded, and the rest is kept from starts[2],
    // which is 3.
    return value.Text.substr(0, starts[head]) +
           TCodePage::Active().ToUtf8(checkText.substr(head, checkText.size() - head - tail)) +
           value.Text.substr(starts[was.size() - tail]);
}

TDesignForm::~TDesignForm() = default;

} // namespace lexmend::host::ide
