// String lists as the class library has them: sorted or not, duplicates
// ignored, accepted or refused, case-insensitive lookup by default, the whole
// text with line breaks, name=value pairs and change notification.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other); // Assign: copies items, keeps events
    TStringList(std::initializer_list<std::string> items);

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const; // throws Exception out of range
    void SetString(int index, std::string s);
    void* Objects(int index) const;
    void SetObject(int index, void* object);

    // Add returns the index of the new (or, under dupIgnore, the existing) item.
    int Add(std::string s);
    int AddObject(std::string s, void* object);
    void Insert(int index, std::string s); // refused (Exception) on a sorted list
    void InsertObject(int index, std::string s, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Assign(const TStringList& other);
    void AddStrings(const TStringList& other);

    // Index of s (letter case per CaseSensitive), or -1.
    int IndexOf(std::string_view s) const;
    int IndexOfObject(const void* object) const;
    // Binary search on a sorted list; otherwise a linear search. Index is the
    // position of s, or where it would be inserted.
    bool Find(std::string_view s, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    // Compares two strings as this list does (letter case per CaseSensitive).
    int CompareStrings(std::string_view a, std::string_view b) const;

    // Items joined with CR LF, each followed by one.
    std::string Text() const;
    // Splits at CR LF, LF or CR; a final line break adds no empty item.
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // name=value items.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value); // empty value deletes
    int IndexOfName(std::string_view name) const;

    // Change notification: OnChanging before and OnChange after every change;
    // BeginUpdate/EndUpdate hold them back and send one pair at the end.
    void BeginUpdate();
    void EndUpdate();
    std::function<void(TStringList&)> OnChanging;
    std::function<void(TStringList&)> OnChange;

    // Text files (8-bit, line breaks as SetText). Load returns false when the
    // file cannot be read; Save replaces the file atomically and throws
    // Exception when it cannot be written.
    bool LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    struct Item {
        std::string text;
        void* object = nullptr;
        const std::string& operator*() const { return text; }
        operator const std::string&() const { return text; }
        operator std::string_view() const { return text; }
        const std::string* operator->() const { return &text; }
    };

private:
    void Changing();
    void Changed();
    int InsertItem(int index, std::string s, void* object);
    void SortItems();

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    int updateCount_ = 0;
    bool changedInUpdate_ = false;
};

} // namespace lexmend
