/*
 * Holds strings, each paired with an untyped object pointer that the list stores but does not
 * free. Additions end in InsertItem, and the methods that alter items bracket the change with
 * Changing and Changed, which either call the handlers or, inside BeginUpdate/EndUpdate, put the
 * notice off. On a sorted list the binary search in Find relies on the items being ordered by
 * CompareStrings, so inserting or replacing at a chosen index is refused and a change of
 * letter-case rule sorts again. Bulk operations such as Assign, SetText and SetCommaText clear the
 * list and refill it through Add or AddObject, so the list's own sorting and duplicate rules apply
 * to what they load.
 */
#include "platform/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace lexmend {

namespace {

[[noreturn]] void IndexError(int index) {
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void SortedError() {
    throw Exception("Operation not allowed on sorted list");
}

// Blanks, control characters and commas would end an unquoted item when the text is read back, so
// an item containing one must be quoted.
bool NeedsQuotes(std::string_view s) {
    if (s.empty()) {
        return true;
    }
    return std::any_of(s.begin(), s.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
    });
}

bool IsBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// The event handlers and the update count are left out: a copy starts with no handlers and outside
// any update block.
TStringList::TStringList(const TStringList& other)
    : items_(other.items_), sorted_(other.sorted_), caseSensitive_(other.caseSensitive_),
      duplicates_(other.duplicates_) {}

TStringList& TStringList::operator=(const TStringList& other) {
    Assign(other);
    return *this;
}

TStringList::TStringList(std::initializer_list<std::string> items) {
    for (const std::string& s : items) {
        Add(s);
    }
}

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    return items_[index].text;
}

// Replacing text in place could break the order, hence the refusal on a sorted list. The item's
// object stays.
void TStringList::SetString(int index, std::string s) {
    if (sorted_) {
        SortedError();
    }
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    Changing();
    items_[index].text = std::move(s);
    Changed();
}

void* TStringList::Objects(int index) const {
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    return items_[index].object;
}

// Allowed on a sorted list too, since the order depends on the text alone.
void TStringList::SetObject(int index, void* object) {
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    Changing();
    items_[index].object = object;
    Changed();
}

int TStringList::Add(std::string s) {
    return AddObject(std::move(s), nullptr);
}

// The duplicate setting counts only while the list is sorted; an unsorted list appends at the end
// without looking for equal items.
int TStringList::AddObject(std::string s, void* object) {
    int index = Count();
    if (sorted_) {
        if (Find(s, index)) {
            switch (duplicates_) {
            case TDuplicates::dupIgnore:
                // The existing item stays as it is, and the object passed in is not stored.
                return index;
            case TDuplicates::dupError:
                throw Exception("List does not allow duplicates");
            case TDuplicates::dupAccept:
                // After the equal items, so equal items keep the order they came in.
                while (index < Count() && CompareStrings(items_[index].text, s) == 0) {
                    // Find gives the first equal item, so adding "c" to a, c, c starts at index 1
                    // and moves on to 3.
                    ++index;
                }
                break;
            }
        }
    }
    return InsertItem(index, std::move(s), object);
}

void TStringList::Insert(int index, std::string s) {
    InsertObject(index, std::move(s), nullptr);
}

void TStringList::InsertObject(int index, std::string s, void* object) {
    if (sorted_) {
        SortedError();
    }
    if (index < 0 || index > Count()) {
        IndexError(index);
    }
    InsertItem(index, std::move(s), object);
}

// Callers must pass an index from 0 to Count(); Count() appends. Sorted order is their concern as
// well, since nothing is checked here.
int TStringList::InsertItem(int index, std::string s, void* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{std::move(s), object});
    Changed();
    return index;
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        IndexError(index);
    }
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

// Clearing an empty list sends no notification.
void TStringList::Clear() {
    if (items_.empty()) {
        return;
    }
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Exchange(int a, int b) {
    if (a < 0 || a >= Count()) {
        IndexError(a);
    }
    if (b < 0 || b >= Count()) {
        IndexError(b);
    }
    Changing();
    std::swap(items_[a], items_[b]);
    Changed();
}

void TStringList::Move(int from, int to) {
    if (from == to) {
        return;
    }
    if (sorted_) {
        SortedError();
    }
    if (from < 0 || from >= Count()) {
        IndexError(from);
    }
    if (to < 0 || to >= Count()) {
        IndexError(to);
    }
    Changing();
    Item item = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    // `to` is the index the item has afterwards, counted once it has been taken out: moving 0 to 2
    // in a, b, c leaves b, c, and inserting at 2 gives b, c, a.
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
}

// Sorting, letter-case and duplicate settings are not taken over. A sorted target therefore orders
// the incoming items itself and may drop or refuse duplicates. The update block turns the clearing
// and the additions into one notification.
void TStringList::Assign(const TStringList& other) {
    if (&other == this) {
        return;
    }
    BeginUpdate();
    Clear();
    AddStrings(other);
    EndUpdate();
}

void TStringList::AddStrings(const TStringList& other) {
    if (&other == this) {
        // Adding to the list while looping over its own items would invalidate the loop's
        // iterators, so a copy is read instead.
        const TStringList copy(other);
        AddStrings(copy);
        return;
    }
    BeginUpdate();
    for (const Item& item : other.items_) {
        AddObject(item.text, item.object);
    }
    EndUpdate();
}

int TStringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(items_[i].text, s) == 0) {
            return i;
        }
    }
    return -1;
}

// Linear even on a sorted list, because objects play no part in the order.
int TStringList::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[i].object == object) {
            return i;
        }
    }
    return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
    if (!sorted_) {
        index = IndexOf(s);
        if (index < 0) {
            index = Count();
            return false;
        }
        return true;
    }
    // The first item not less than s.
    int lo = 0, hi = Count();
    // Everything before lo is less than s, and everything from hi on is not. For "b" in a, c, c:
    // mid 1 sets hi to 1, mid 0 sets lo to 1, and the result is false with index 1, the place to
    // insert it.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(items_[mid].text, s) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    index = lo;
    return lo < Count() && CompareStrings(items_[lo].text, s) == 0;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) {
        return;
    }
    if (sorted) {
        // Sorted before the flag is set, because binary search may only be used once the order
        // holds. Equal items already in the list stay, and switching sorting off leaves the order
        // as it is.
        SortItems();
    }
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) {
        return;
    }
    caseSensitive_ = on;
    if (sorted_) {
        // The order made under the old rule need not hold under the new one, and Find would then
        // miss items.
        SortItems();
    }
}

void TStringList::Sort() {
    if (!sorted_) {
        SortItems();
    }
}

void TStringList::SortItems() {
    if (items_.size() < 2) {
        return;
    }
    Changing();
    // Stable, so items that compare equal, such as those differing only in letter case, keep their
    // relative order.
    std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
        return CompareStrings(a.text, b.text) < 0;
    });
    Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // A sorted list ignores the call, as another order would break its binary search.
    if (sorted_ || items_.size() < 2) {
        return;
    }
    // Sort positions against the unchanged list, then rearrange once, so the
    // comparison always sees the items at the indices it is given.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    Changing();
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    // order[k] is the old index of the item that ends up at k: c, a, b sorted alphabetically has
    // the order 1, 2, 0.
    for (int i : order) {
        sorted.push_back(std::move(items_[i]));
    }
    items_ = std::move(sorted);
    Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    if (caseSensitive_) {
        const int r = a.compare(b);
        // Reduces the result to -1, 0 or 1; the case-sensitive comparison goes by bytes, not by
        // the code page.
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    return TCodePage::Active().CompareText(a, b);
}

// SetText splits at line breaks, so an item that contains one comes back as several.
std::string TStringList::Text() const {
    std::string out;
    for (const Item& item : items_) {
        out += item.text;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        Add(std::string(text.substr(i, end - i)));
        // Taking an optional CR and then an optional LF makes CR LF one break, while either alone
        // also counts. "a", CR LF, CR LF, "b" thus gives three items, the middle one empty.
        if (end < text.size() && text[end] == '\r') {
            ++end;
        }
        if (end < text.size() && text[end] == '\n') {
            ++end;
        }
        i = end;
    }
    EndUpdate();
}

std::string TStringList::CommaText() const {
    // A single empty item would otherwise give the same empty text as a list without items.
    if (items_.size() == 1 && items_[0].text.empty()) {
        return "\"\"";
    }
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const std::string& s = items_[i].text;
        if (!s.empty() && NeedsQuotes(s)) {
            out += '"';
            for (char c : s) {
                // Quotes inside a quoted item are doubled, so a"b is written as "a""b".
                if (c == '"') {
                    out += '"';
                }
                out += c;
            }
            out += '"';
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SetCommaText(std::string_view text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    // Blanks separate items just as commas do, so both a b and a,b give two items. A quoted item
    // ends at its closing quote, or at the end of the text when there is none.
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const std::size_t start = i;
            while (i<n&& static_cast<unsigned char>(text[i])> ' ' && text[i] != ',') {
                ++i;
            }
            item.assign(text.substr(start, i - start));
        }
        Add(std::move(item));
        while (i < n && IsBlank(text[i])) {
            ++i;
        }
        if (i < n && text[i] == ',') {
            // A comma at the very end stands for one more, empty item: "a," gives a and an empty
            // string, matching what CommaText writes for them.
            if (i + 1 == n) {
                Add(std::string());
            }
            do {
                ++i;
            } while (i < n && IsBlank(text[i]));
        }
    }
    EndUpdate();
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    const std::size_t eq = s.find('=');
    // The first equals sign divides the item: a=b=c has the name a and the value b=c. Without one,
    // both name and value are empty.
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    const std::size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// An empty result may mean a missing name or an item with nothing after its equals sign;
// IndexOfName tells them apart.
std::string TStringList::Values(std::string_view name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    const int index = IndexOfName(name);
    std::string line = std::string(name) + "=" + std::string(value);
    if (value.empty()) {
        if (index >= 0) {
            Delete(index);
        }
    } else if (index < 0) {
        Add(std::move(line));
    } else if (sorted_) {
        // SetString refuses sorted lists, so the item is removed and added at its new place, with
        // a single notification for both steps.
        BeginUpdate();
        Delete(index);
        Add(std::move(line));
        EndUpdate();
    } else {
        SetString(index, std::move(line));
    }
}

// Linear also when sorted, because the order is that of whole items, not of names. The first match
// wins, and items without an equals sign are passed over.
int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[i].text;
        const std::size_t eq = s.find('=');
        if (eq != std::string::npos &&
            CompareStrings(std::string_view(s).substr(0, eq), name) == 0) {
            return i;
        }
    }
    return -1;
}

void TStringList::BeginUpdate() {
    ++updateCount_;
}

void TStringList::EndUpdate() {
    // A call without a matching BeginUpdate does nothing. With nested blocks only the outermost
    // end notifies, and only if something changed.
    if (updateCount_ == 0) {
        return;
    }
    if (--updateCount_ == 0 && changedInUpdate_) {
        // Reset before the handlers run, so an update block opened by a handler starts with a
        // clear flag. Both handlers see the list as it is after the changes.
        changedInUpdate_ = false;
        if (OnChanging) {
            OnChanging(*this);
        }
        if (OnChange) {
            OnChange(*this);
        }
    }
}

void TStringList::Changing() {
    if (updateCount_ > 0) {
        // Only noted during an update block; EndUpdate sends the notice.
        changedInUpdate_ = true;
        return;
    }
    if (OnChanging) {
        OnChanging(*this);
    }
}

void TStringList::Changed() {
    if (updateCount_ == 0 && OnChange) {
        OnChange(*this);
    }
}

bool TStringList::LoadFromFile(const std::string& path) {
    const std::optional<std::string> data = ReadFileToString(path);
    // When reading fails the list keeps its items, since clearing happens in SetText.
    if (!data) {
        return false;
    }
    SetText(*data);
    return true;
}

void TStringList::SaveToFile(const std::string& path) const {
    WriteFileAtomic(path, Text());
}

} // namespace lexmend
