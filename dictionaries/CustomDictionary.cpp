// Custom dictionaries: hash table over a word area, the .zvu file, merged
// saves, and plain-text word processor dictionaries.
#include "dictionaries/CustomDictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dictionaries/DictionaryUtil.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ScopeExit.h"
#include "platform/TextLines.h"
#include "platform/UniqueFd.h"

namespace lexmend {

namespace {

// The stored layout: the banner, a 0 byte at 119, a 0x1A byte at 120, five 32-bit numbers from 121
// to 140, the slots from 141, then the word area's length and the word area itself. Serialize
// writes in this order and ReadContent relies on it, so the offsets and both methods change
// together.
constexpr std::size_t kBannerSize = 119;
constexpr std::size_t kCountsOffset = 121;
constexpr std::size_t kSlotsOffset = 141;
constexpr std::int32_t kAreaStep = 65535;

// A read may deliver fewer bytes than asked, so this loops until the whole size has arrived. A
// file that ends early counts as a failure, just like a read error, while an interrupted call is
// simply repeated.
bool ReadFully(int fd, char* out, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Each byte passes through uint8_t so that a negative char does not spread its sign over the
// higher bits. The top byte is widened to 32 bits unsigned before the shift, so bit 31 can be set:
// four FF bytes give -1, the mark of a deleted slot.
std::int32_t Le32(const char* p) {
    std::uint32_t v = static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
                      static_cast<std::uint8_t>(p[2]) << 16 |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
    return static_cast<std::int32_t>(v);
}

void PutLe32(std::string& out, std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

// Accepts 0, the table of an empty dictionary, and otherwise a size that NextTableSize itself
// yields when asked from one below it. Zero and negative values are decided before NextTableSize
// is called.
bool IsValidTableSize(std::int32_t size) {
    return size == 0 || (size > 0 && NextTableSize(size - 1) == size);
}

// The search argument Any is left out on purpose: it must not occur as a stored kind byte.
bool IsEntryKind(char c) {
    return c == 'I' || c == 'E' || c == 'A';
}

// A bare file name has no folder part; "." then stands for the current folder, so that the
// writability test and the folder lock have a path to work on.
std::string FolderOf(const std::string& path) {
    std::string folder = ExtractFileDir(path);
    return folder.empty() ? std::string(".") : folder;
}

} // namespace

TCustomDictionary::TCustomDictionary() = default;

TCustomDictionary::~TCustomDictionary() {
    // An exception that left a destructor would end the process, so a failed save is swallowed
    // here. The qualified call runs this class's own version, as the derived part of the object is
    // already gone.
    try {
        TCustomDictionary::SetContentLoaded(false);
    } catch (const Exception&) {
        // Nothing can be reported from here; callers that care save first.
    }
}

// On success, handle stays -1 when keepOpen is false, the name is empty or the file does not exist
// yet. Otherwise the caller owns the open descriptor and must close it. Its read position is then
// past the header, which is why ReadContent seeks first.
bool TCustomDictionary::CheckDictionaryFile(const std::string& name, bool keepOpen, int& handle,
                                            std::string* why) {
    handle = -1;
    auto refuse = [&](const std::string& reason) {
        if (why != nullptr) {
            *why = "the custom dictionary " + name + " " + reason;
        }
        return false;
    };
    if (name.empty()) {
        return true;
    }
    TUniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        // errno is copied at once, because building the message below may change it.
        const int err = errno;
        if (err != ENOENT) {
            return refuse(std::string("cannot be read (") + std::strerror(err) +
                          "): check its permissions");
        }
        // A new file: accepted when one can be created in its folder. The
        // test uses a scratch name of its own, never the real one, which
        // another process may be creating at this moment.
        if (!IsFolderWritable(FolderOf(name))) {
            return refuse("cannot be created: its folder is missing or cannot be written");
        }
        return true;
    }
    struct stat st {};
    // A folder can be opened for reading too, so the successful open does not yet prove that this
    // is a regular file.
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return refuse("is not a file");
    }
    char head[kCountsOffset];
    std::string_view banner = CustomDictionaryBanner();
    // The 121 bytes before the counts must all be there, so a shorter file is refused here. The
    // banner and the 0 byte after it are then compared.
    if (!ReadFully(file.Get(), head, sizeof head) ||
        std::memcmp(head, banner.data(), kBannerSize) != 0 || head[kBannerSize] != 0) {
        return refuse("is not a custom dictionary file (its header differs); it is left as it "
                      "is: choose another file");
    }
    if (keepOpen) {
        handle = file.Release();
    }
    return true;
}

bool TCustomDictionary::CheckDictionaryFile(const std::string& name) {
    int handle = -1;
    return CheckDictionaryFile(name, false, handle, nullptr);
}

// The new name is checked before anything is given up, so a refusal leaves the attached file and
// the loaded content in place and records only the reason.
bool TCustomDictionary::SetDictionaryFile(const std::string& name) {
    std::string why;
    int handle = -1;
    if (!CheckDictionaryFile(name, false, handle, &why)) {
        loadError_ = why;
        return false;
    }
    // Unloading has to come before the name changes, because Save writes to dictionaryFile_. If
    // that save throws, the old file stays attached. A list held without a file has nowhere to be
    // saved, so its words are dropped here.
    const bool wasLoaded = contentLoaded_;
    SetContentLoaded(false);
    dictionaryFile_ = name;
    // The log serves only to replay changes onto a file, so a dictionary without one does not
    // collect it.
    trackChanges_ = !name.empty();
    loadError_.clear();
    // The result stays true even if this load finds damaged content; LoadError then tells.
    if (wasLoaded) {
        SetContentLoaded(true);
    }
    return true;
}

// Swapping with empty vectors gives the memory back, which clear alone would not do. The flags for
// loaded, changed and damaged are left alone, so each caller sets those that fit its case.
void TCustomDictionary::ClearContent() {
    ignoredCount_ = excludedCount_ = correctionCount_ = 0;
    entryCount_ = 0;
    usedLength_ = 0;
    std::vector<char>().swap(area_);
    tableSize_ = 0;
    std::vector<std::int32_t>().swap(table_);
    kindListsBuilt_ = false;
    ignoredList_.clear();
    excludedList_.clear();
    correctionList_.clear();
    ClearLogs();
}

void TCustomDictionary::ClearLogs() {
    changes_.clear();
}

void TCustomDictionary::LogChange(TChangeKind kind, std::string_view word,
                                  std::string_view replacement) {
    if (trackChanges_) {
        changes_.push_back(TChange{kind, std::string(word), std::string(replacement)});
    }
}

void TCustomDictionary::SetContentLoaded(bool value) {
    if (value == contentLoaded_) {
        return;
    }
    if (!value) {
        if (hasChanges_) {
            Save(); // throws when it fails: the changes stay loaded
        }
        ClearContent();
        hasChanges_ = false;
        contentLoaded_ = false;
        damaged_ = false;
        return;
    }
    // With no file there is nothing to read: the empty table counts as loaded, and words added
    // later live in memory.
    if (dictionaryFile_.empty()) {
        contentLoaded_ = true;
        return;
    }
    // The stamp is taken before the file is opened: a write that slips in
    // between makes the next save merge, never overwrite.
    std::optional<TFileStamp> stamp = GetFileStamp(dictionaryFile_);
    int handle = -1;
    // A refusal leaves contentLoaded_ false with the reason in loadError_, so the next operation
    // that needs the content tries the file again.
    if (!CheckDictionaryFile(dictionaryFile_, true, handle, &loadError_)) {
        return;
    }
    TUniqueFd file(handle);
    const bool pending = hasChanges_;
    ClearContent();
    loadError_.clear();
    damaged_ = false;
    if (file.Get() < 0) {
        fileStamp_.reset();
        hasChanges_ = true; // the first save creates the file
    } else {
        fileStamp_ = stamp;
        contentProblem_.clear();
        // Even after a damaged read, contentLoaded_ becomes true below. Lookups then work on the
        // empty table without reading the file again each time, and damaged_ blocks additions and
        // saves.
        if (!ReadContent(file.Get())) {
            // Kept as it is: nothing is added to it and it is never saved over.
            damaged_ = true;
            damagedStamp_ = stamp;
            hasChanges_ = false;
            loadError_ = "the custom dictionary " + dictionaryFile_ + " is damaged (" +
                         (contentProblem_.empty() ? std::string("its content cannot be read")
                                                  : contentProblem_) +
                         "); it is left as it is, and words cannot be added to it until it is "
                         "repaired or replaced";
        } else {
            hasChanges_ = pending;
        }
    }
    contentLoaded_ = true;
}

// True when additions may be made: the content loaded. A damaged file that
// was repaired or replaced since is loaded again.
bool TCustomDictionary::CanAddWords() {
    EnsureLoaded();
    if (damaged_ && GetFileStamp(dictionaryFile_) != damagedStamp_) {
        // The flags are reset by hand instead of through SetContentLoaded(false), because that
        // path saves if changes are pending, and saving with damaged_ set throws.
        ClearContent();
        damaged_ = false;
        contentLoaded_ = false;
        SetContentLoaded(true);
    }
    return contentLoaded_ && loadError_.empty();
}

void TCustomDictionary::EnsureKindLists() {
    EnsureLoaded();
    if (!kindListsBuilt_) {
        BuildKindLists();
    }
}

// Loading may be refused and leave contentLoaded_ false; callers then simply find an empty table.
void TCustomDictionary::EnsureLoaded() {
    if (!contentLoaded_) {
        SetContentLoaded(true);
    }
}

bool TCustomDictionary::ReadContent(int handle) {
    // A problem may show up after the area and part of the table are filled, so each failure
    // empties everything again and no half-read content is left for lookups.
    auto fail = [this](const char* problem) {
        ClearContent();
        contentProblem_ = problem;
        return false;
    };
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return fail("it cannot be read");
    }
    // The smallest whole file has no slots and an empty word area: 141 bytes up to the slots plus
    // 4 for the area length, 145 in all.
    if (st.st_size < static_cast<off_t>(kSlotsOffset + 4)) {
        return fail("it is cut short");
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    if (::lseek(handle, static_cast<off_t>(kCountsOffset), SEEK_SET) < 0) {
        return fail("it cannot be read");
    }
    char counts[20];
    if (!ReadFully(handle, counts, sizeof counts)) {
        return fail("it cannot be read");
    }
    // Of the five numbers, those at 0, 4 and 8 are the counts per kind and the one at 16 is the
    // table size. The entry count at 12 is not used, since it is recounted from the slots below.
    const std::int32_t size = Le32(counts + 16);
    if (!IsValidTableSize(size)) {
        return fail("its table size is not one this format uses");
    }
    // Checked before the buffer is allocated, so a false size cannot ask for more memory than the
    // file has bytes. The sum is done in 64 bits, where four times the largest 32-bit size still
    // fits.
    if (kSlotsOffset + 4ull * static_cast<std::uint64_t>(size) + 4 > fileSize) {
        return fail("its slot table is cut short");
    }
    std::string slots(4ull * static_cast<std::uint64_t>(size) + 4, '\0');
    if (!ReadFully(handle, slots.data(), slots.size())) {
        return fail("it cannot be read");
    }
    // The area length sits right behind the last slot, so it was read into the final 4 bytes of
    // the same buffer.
    const std::int32_t used = Le32(slots.data() + 4ull * static_cast<std::uint64_t>(size));
    if (used < 0) {
        return fail("its word area length is negative");
    }
    // slots.size() already includes the 4 bytes of the area length. Bytes left over after the word
    // area are accepted and ignored.
    if (kSlotsOffset + slots.size() + static_cast<std::uint64_t>(used) > fileSize) {
        return fail("its word area is cut short");
    }
    // Rounds up to the next step and leaves room even on an exact multiple: 0 used bytes give
    // 65535, and 65535 used bytes give 131070. The 64-bit type keeps the rounding from overflowing
    // near the largest length.
    const std::int64_t capacity = (static_cast<std::int64_t>(used) / kAreaStep + 1) * kAreaStep;
    area_.assign(static_cast<std::size_t>(capacity), '\0');
    if (!ReadFully(handle, area_.data(), static_cast<std::size_t>(used))) {
        return fail("it cannot be read");
    }
    usedLength_ = used;
    ignoredCount_ = Le32(counts);
    excludedCount_ = Le32(counts + 4);
    correctionCount_ = Le32(counts + 8);
    tableSize_ = size;
    table_.resize(static_cast<std::size_t>(size));
    // A slot that points outside the word area or at no entry means the file
    // is damaged; the entry count is that of the live slots.
    entryCount_ = 0;
    for (std::int32_t i = 0; i < size; ++i) {
        std::int32_t v = Le32(slots.data() + 4 * static_cast<std::size_t>(i));
        // A slot holds the position of the word's first byte, and the kind byte is one before it.
        // Both are checked here because KindAt later reads that byte without a range check.
        if (v > 0 && !(ValidPosition(v) && IsEntryKind(area_[static_cast<std::size_t>(v) - 1]))) {
            return fail("a slot points outside its word area");
        }
        // Any negative value means a deleted slot; they are all brought to the one mark, -1, that
        // RemoveEntry writes.
        if (v < 0) {
            v = -1;
        }
        table_[static_cast<std::size_t>(i)] = v;
        entryCount_ += v > 0 ? 1 : 0;
    }
    kindListsBuilt_ = false;
    return true;
}

// Deleted slots are written as they are, and so are the bytes of removed entries, because nothing
// compacts the word area.
std::string TCustomDictionary::Serialize() const {
    std::string out;
    out.reserve(kSlotsOffset + 4 * table_.size() + 4 + static_cast<std::size_t>(usedLength_));
    out.append(CustomDictionaryBanner());
    out.push_back('\0');
    out.push_back('\x1A');
    PutLe32(out, ignoredCount_);
    PutLe32(out, excludedCount_);
    PutLe32(out, correctionCount_);
    PutLe32(out, entryCount_);
    PutLe32(out, tableSize_);
    for (std::int32_t slot : table_) {
        PutLe32(out, slot);
    }
    PutLe32(out, usedLength_);
    // Only the used part goes out; the zero-filled spare capacity behind it is rebuilt on loading.
    out.append(area_.data(), static_cast<std::size_t>(usedLength_));
    return out;
}

void TCustomDictionary::WriteContent(const std::string& name) {
    // A temporary file renamed over the old one: a failed write leaves the
    // old dictionary whole.
    WriteFileAtomic(name, Serialize());
}

// Position 0 cannot be a word, as the kind byte has to come before it, which leaves 0 free to mean
// an empty slot in the table.
bool TCustomDictionary::ValidPosition(std::int32_t position) const {
    return position >= 1 && position < usedLength_;
}

// There is no range check here: the position must come from a live slot, whose value was either
// checked by ReadContent or made by AppendEntryBytes.
TEntryKind TCustomDictionary::KindAt(std::int32_t position) const {
    return static_cast<TEntryKind>(area_[static_cast<std::size_t>(position) - 1]);
}

// The search for the 0 byte stops at the used length, so a last text without one ends there. The
// view points into area_ and goes stale once the area is grown, cleared or swapped.
std::string_view TCustomDictionary::TextAt(std::int32_t position) const {
    if (!ValidPosition(position)) {
        return {};
    }
    const char* begin = area_.data() + position;
    const std::size_t limit = static_cast<std::size_t>(usedLength_ - position);
    const void* zero = std::memchr(begin, 0, limit);
    return {begin, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : limit};
}

// Looks the word up by open addressing with a second step size. The position and slot are filled
// in even on a miss, so callers must test found before they use them.
TCustomDictionary::TFound TCustomDictionary::FindEntry(TEntryKind kind, std::string_view word) {
    EnsureLoaded();
    TFound result;
    if (tableSize_ <= 0) {
        return result;
    }
    // The start slot comes from the hash and the step from that slot. PlaceInTable must compute
    // both the same way, or stored words could not be found again.
    std::int64_t slot = HashWord(word, tableSize_);
    const std::int64_t step = ProbeStep(static_cast<std::int32_t>(slot));
    for (std::int32_t probes = 0; probes < tableSize_; ++probes) {
        const std::int32_t value = table_[static_cast<std::size_t>(slot)];
        result.position = value;
        result.slot = static_cast<std::int32_t>(slot);
        // Only a 0 ends the search. A -1 is stepped over, because a word placed while that slot
        // was taken may lie further along the path.
        if (value == 0) {
            return result;
        }
        // A word is stored under one kind at a time, so the first equal text settles the matter:
        // looking for Ignored when the word is stored as Excluded ends here with found false.
        if (value > 0 && TextAt(value) == word) {
            result.found = kind == TEntryKind::Any || KindAt(value) == kind;
            return result;
        }
        slot = (slot + step) % tableSize_;
    }
    // No empty slot on the probe path: rebuild without the deleted slots.
    Rebuild(tableSize_);
    return TFound{};
}

// Does not look for duplicates; AddEntry has done so before. That lookup also rebuilds a table
// whose probe path has no empty slot, so the same path offers one here.
void TCustomDictionary::PlaceInTable(std::vector<std::int32_t>& table, std::string_view word,
                                     std::int32_t position) const {
    const std::int32_t size = static_cast<std::int32_t>(table.size());
    if (size <= 0) {
        return;
    }
    std::int64_t slot = HashWord(word, size);
    // The first slot may be taken over when deleted as well as when empty, while the slots further
    // along must be 0.
    if (table[static_cast<std::size_t>(slot)] <= 0) {
        table[static_cast<std::size_t>(slot)] = position;
        return;
    }
    const std::int64_t step = ProbeStep(static_cast<std::int32_t>(slot));
    for (std::int32_t probes = 0; probes < size; ++probes) {
        slot = (slot + step) % size;
        if (table[static_cast<std::size_t>(slot)] == 0) {
            table[static_cast<std::size_t>(slot)] = position;
            return;
        }
    }
}

// Only slots move: the word area and the positions into it stay as they are, so entries are
// rehashed without copying text. The kind lists follow slot order and therefore have to be built
// anew.
void TCustomDictionary::Rebuild(std::int32_t size) {
    std::vector<std::int32_t> fresh(static_cast<std::size_t>(size), 0);
    for (std::int32_t value : table_) {
        if (value > 0) {
            PlaceInTable(fresh, TextAt(value), value);
        }
    }
    table_.swap(fresh);
    tableSize_ = size;
    kindListsBuilt_ = false;
}

void TCustomDictionary::InsertInTable(std::string_view word, std::int32_t position) {
    // Grows the table once the entries, with the new one already counted, fill a quarter of it: 25
    // entries make 100, so a table of 100 slots or fewer grows first. With no table yet, the first
    // entry gives 4 >= 0 and creates one.
    if (static_cast<std::int64_t>(entryCount_) * 4 >= tableSize_) {
        Rebuild(NextTableSize(tableSize_));
    }
    PlaceInTable(table_, word, position);
}

// Stores the kind byte, the word and a 0 byte, and for a correction the replacement and another 0.
// The pair "teh" and "the" takes 1+3+1+3+1 = 9 bytes; in an empty area its position is 1 and the
// next word's is 10. The views passed in must not point into area_, which the resize may move.
std::int32_t TCustomDictionary::AppendEntryBytes(TEntryKind kind, std::string_view word,
                                                 std::string_view replacement) {
    const bool pair = kind == TEntryKind::Correction;
    const std::size_t need = 1 + word.size() + 1 + (pair ? replacement.size() + 1 : 0);
    const std::size_t used = static_cast<std::size_t>(usedLength_);
    if (used + need > area_.size()) {
        std::size_t capacity = area_.size();
        while (used + need > capacity) {
            capacity += kAreaStep;
        }
        area_.resize(capacity, '\0');
    }
    char* out = area_.data() + used;
    *out++ = static_cast<char>(kind);
    std::memcpy(out, word.data(), word.size());
    out += word.size();
    *out++ = '\0';
    if (pair) {
        std::memcpy(out, replacement.data(), replacement.size());
        out += replacement.size();
        *out++ = '\0';
    }
    usedLength_ = static_cast<std::int32_t>(used + need);
    return static_cast<std::int32_t>(used + 1);
}

bool TCustomDictionary::AddEntry(TEntryKind kind, std::string_view word,
                                 std::string_view replacement) {
    if (!CanAddWords()) {
        return false;
    }
    // The limit covers the two texts only, not the kind byte or the closing zeros.
    if (word.size() + replacement.size() > kMaxEntryBytes) {
        return false;
    }
    // A 0 byte would end the stored text early.
    if (word.empty() || word.find('\0') != std::string_view::npos ||
        replacement.find('\0') != std::string_view::npos) {
        return false;
    }
    // Asking for any kind keeps a word unique in the whole dictionary: an ignored word has to be
    // removed before it can be added as excluded.
    if (FindEntry(TEntryKind::Any, word).found) {
        return false;
    }
    const std::int32_t position = AppendEntryBytes(kind, word, replacement);
    // Counted before the insertion, because InsertInTable decides on growth from the count that
    // includes this entry.
    ++entryCount_;
    InsertInTable(word, position);
    // Built lists are extended in place, which saves a full pass over the table; the new word
    // comes last until they are next built. If the insertion rebuilt the table, the flag is
    // already false and this is skipped.
    if (kindListsBuilt_) {
        switch (kind) {
        case TEntryKind::Ignored:
            ignoredList_.push_back(position);
            break;
        case TEntryKind::Excluded:
            excludedList_.push_back(position);
            break;
        default:
            correctionList_.push_back(position);
            break;
        }
    }
    return true;
}

bool TCustomDictionary::RemoveEntry(TEntryKind kind, std::string_view word) {
    TFound f = FindEntry(kind, word);
    if (!f.found) {
        return false;
    }
    kindListsBuilt_ = false;
    // The mark is -1 and not 0, since a 0 would cut the probe path and hide words placed beyond
    // this slot. The entry's bytes stay in the area.
    table_[static_cast<std::size_t>(f.slot)] = -1;
    --entryCount_;
    return true;
}

void TCustomDictionary::BuildKindLists() {
    EnsureLoaded();
    ignoredList_.clear();
    excludedList_.clear();
    correctionList_.clear();
    // The stored counts are hints; a damaged file's are bounded by the entries.
    auto hint = [this](std::int32_t count) {
        // The clamp keeps a wrong count from reserving too much, and the extra 256 leaves room for
        // additions: with 40 entries, a stored count of 1000000 reserves 296 and one of -5
        // reserves 256.
        return static_cast<std::size_t>(std::clamp(count, 0, entryCount_)) + 256;
    };
    ignoredList_.reserve(hint(ignoredCount_));
    excludedList_.reserve(hint(excludedCount_));
    correctionList_.reserve(hint(correctionCount_));
    for (std::int32_t value : table_) {
        if (value <= 0) {
            continue;
        }
        switch (KindAt(value)) {
        case TEntryKind::Ignored:
            ignoredList_.push_back(value);
            break;
        case TEntryKind::Excluded:
            excludedList_.push_back(value);
            break;
        case TEntryKind::Correction:
            correctionList_.push_back(value);
            break;
        default:
            break;
        }
    }
    kindListsBuilt_ = true;
}

// Counted from the list, not from the stored count, so it agrees with the range of indexes
// IgnoredWord accepts.
std::int32_t TCustomDictionary::IgnoredWordCount() {
    EnsureKindLists();
    return static_cast<std::int32_t>(ignoredList_.size());
}

std::int32_t TCustomDictionary::ExcludedWordCount() {
    EnsureKindLists();
    return static_cast<std::int32_t>(excludedList_.size());
}

std::int32_t TCustomDictionary::CorrectionCount() {
    EnsureKindLists();
    return static_cast<std::int32_t>(correctionList_.size());
}

// An index holds only until the dictionary changes: a removal or a table rebuild makes the list be
// built again, possibly with other words at the same places.
std::string TCustomDictionary::IgnoredWord(std::int32_t index) {
    EnsureKindLists();
    if (index < 0 || index >= static_cast<std::int32_t>(ignoredList_.size())) {
        return {};
    }
    return std::string(TextAt(ignoredList_[static_cast<std::size_t>(index)]));
}

std::string TCustomDictionary::ExcludedWord(std::int32_t index) {
    EnsureKindLists();
    if (index < 0 || index >= static_cast<std::int32_t>(excludedList_.size())) {
        return {};
    }
    return std::string(TextAt(excludedList_[static_cast<std::size_t>(index)]));
}

void TCustomDictionary::CorrectionPair(std::int32_t index, std::string& word,
                                       std::string& replacement) {
    EnsureKindLists();
    word.clear();
    replacement.clear();
    if (index < 0 || index >= static_cast<std::int32_t>(correctionList_.size())) {
        return;
    }
    const std::int32_t position = correctionList_[static_cast<std::size_t>(index)];
    std::string_view w = TextAt(position);
    word.assign(w);
    // The replacement starts after the word and its 0 byte: with "teh" at position 1, it is at
    // 1+3+1 = 5.
    replacement.assign(TextAt(position + static_cast<std::int32_t>(w.size()) + 1));
}

bool TCustomDictionary::IsIgnored(std::string_view word) {
    return FindEntry(TEntryKind::Ignored, word).found;
}

bool TCustomDictionary::IsExcluded(std::string_view word) {
    return FindEntry(TEntryKind::Excluded, word).found;
}

// On a miss the caller's replacement string is left untouched. On a hit the stored word equals the
// argument, so the argument's length leads to the replacement behind it.
bool TCustomDictionary::FindCorrection(std::string_view word, std::string& replacement) {
    TFound f = FindEntry(TEntryKind::Correction, word);
    if (!f.found) {
        return false;
    }
    replacement.assign(TextAt(f.position + static_cast<std::int32_t>(word.size()) + 1));
    return true;
}

bool TCustomDictionary::AddIgnored(std::string_view word) {
    if (!AddEntry(TEntryKind::Ignored, word, {})) {
        return false;
    }
    // Logged after the entry went in, so the log holds real changes and a refused word is not
    // replayed on a merge.
    LogChange(TChangeKind::AddIgnored, word);
    hasChanges_ = true;
    ++ignoredCount_;
    return true;
}

bool TCustomDictionary::AddExcluded(std::string_view word) {
    if (!AddEntry(TEntryKind::Excluded, word, {})) {
        return false;
    }
    LogChange(TChangeKind::AddExcluded, word);
    hasChanges_ = true;
    ++excludedCount_;
    return true;
}

bool TCustomDictionary::AddCorrection(std::string_view word, std::string_view replacement) {
    if (!AddEntry(TEntryKind::Correction, word, replacement)) {
        return false;
    }
    LogChange(TChangeKind::AddCorrection, word, replacement);
    hasChanges_ = true;
    ++correctionCount_;
    return true;
}

bool TCustomDictionary::RemoveIgnored(std::string_view word) {
    if (!RemoveEntry(TEntryKind::Ignored, word)) {
        return false;
    }
    LogChange(TChangeKind::RemoveIgnored, word);
    hasChanges_ = true;
    --ignoredCount_;
    return true;
}

bool TCustomDictionary::RemoveExcluded(std::string_view word) {
    if (!RemoveEntry(TEntryKind::Excluded, word)) {
        return false;
    }
    LogChange(TChangeKind::RemoveExcluded, word);
    hasChanges_ = true;
    --excludedCount_;
    return true;
}

bool TCustomDictionary::RemoveCorrection(std::string_view word) {
    if (!RemoveEntry(TEntryKind::Correction, word)) {
        return false;
    }
    LogChange(TChangeKind::RemoveCorrection, word);
    hasChanges_ = true;
    --correctionCount_;
    return true;
}

std::unique_ptr<TCustomDictionary> TCustomDictionary::CreateSibling() const {
    return std::make_unique<TCustomDictionary>();
}

// Does nothing without pending changes or without a file. The flag and the log are cleared only
// after SaveLocked returns, so after an exception the next call can try the same changes again.
void TCustomDictionary::Save() {
    if (!hasChanges_ || dictionaryFile_.empty()) {
        return;
    }
    {
        // Writers of one folder are serialised from the stamp check to the
        // rename, so no save slips in between.
        const std::string folder = FolderOf(dictionaryFile_);
        TFolderLock lock(folder);
        if (!lock.Locked()) {
            throw Exception("cannot save the custom dictionary " + dictionaryFile_ +
                            ": its folder cannot be locked (" + std::strerror(lock.Error()) +
                            "); the changes are kept");
        }
        // Done under the lock, when no other Save in this folder can be between writing its
        // temporary file and renaming it.
        RemoveStaleTempFiles(folder);
        try {
            SaveLocked();
        } catch (const Exception& e) {
            throw Exception(std::string(e.what()) +
                            "; the changes to the custom dictionary are kept, save again once "
                            "that is mended");
        }
    }
    hasChanges_ = false;
    ClearLogs();
}

// The tables are swapped but the counts are copied, so the other dictionary no longer matches its
// own numbers and is fit only to be discarded. The change log and hasChanges_ are left to Save.
void TCustomDictionary::AdoptContent(TCustomDictionary& other) {
    ignoredCount_ = other.ignoredCount_;
    excludedCount_ = other.excludedCount_;
    correctionCount_ = other.correctionCount_;
    entryCount_ = other.entryCount_;
    usedLength_ = other.usedLength_;
    area_.swap(other.area_);
    tableSize_ = other.tableSize_;
    table_.swap(other.table_);
    kindListsBuilt_ = false;
    ignoredList_.clear();
    excludedList_.clear();
    correctionList_.clear();
    fileStamp_ = other.fileStamp_;
}

// Under the folder lock. Throws Exception with the reason when nothing could
// be written.
void TCustomDictionary::SaveLocked() {
    // Memory is empty for a damaged file, so writing it out would wipe whatever could still be
    // repaired.
    if (damaged_) {
        throw Exception(loadError_);
    }
    int handle = -1;
    std::string why;
    // Checked again because the file may have been replaced by a foreign one since it was loaded.
    if (!CheckDictionaryFile(dictionaryFile_, true, handle, &why)) {
        throw Exception(why);
    }
    TUniqueFd file(handle);
    file.Close();
    std::optional<TFileStamp> current = GetFileStamp(dictionaryFile_);
    // No stamp means the file is gone or was never there. Taking the known stamp makes the
    // comparison below succeed, so the file is created again from memory.
    if (!current) {
        current = fileStamp_;
    }
    // An equal stamp means nobody wrote since this instance last read or saved, so memory can
    // replace the file. The stamp is renewed after writing; otherwise the next save would take
    // this one for another writer's.
    if (current == fileStamp_) {
        WriteContent(dictionaryFile_);
        // The file now holds what memory holds.
        fileStamp_ = GetFileStamp(dictionaryFile_);
        return;
    }
    // Another writer changed the file: apply this instance's changes, in the
    // order they were made, to its current content instead of overwriting it.
    std::unique_ptr<TCustomDictionary> sibling = CreateSibling();
    if (!sibling->SetDictionaryFile(dictionaryFile_)) {
        throw Exception(sibling->LoadError());
    }
    sibling->SetContentLoaded(true);
    // If the current content cannot be used, the save stops before anything is written and this
    // instance keeps its log.
    if (!sibling->LoadError().empty()) {
        throw Exception(sibling->LoadError());
    }
    // Results are ignored on purpose: a word the other writer has already added or removed makes
    // the call return false, which is the wanted state or a conflict the file's version wins.
    for (const TChange& c : changes_) {
        switch (c.kind) {
        case TChangeKind::AddIgnored:
            sibling->AddIgnored(c.word);
            break;
        case TChangeKind::AddExcluded:
            sibling->AddExcluded(c.word);
            break;
        case TChangeKind::AddCorrection:
            sibling->AddCorrection(c.word, c.replacement);
            break;
        case TChangeKind::RemoveIgnored:
            sibling->RemoveIgnored(c.word);
            break;
        case TChangeKind::RemoveExcluded:
            sibling->RemoveExcluded(c.word);
            break;
        case TChangeKind::RemoveCorrection:
            sibling->RemoveCorrection(c.word);
            break;
        }
    }
    // The sibling must not save again when it goes, whatever happens here.
    TScopeExit forget{[&] {
        sibling->hasChanges_ = false;
        sibling->ClearLogs();
    }};
    // SaveLocked is called directly because the folder lock is already held; Save would ask for it
    // again. If every replayed change was already in the file, nothing is written, but memory
    // still takes over its content.
    if (sibling->hasChanges_) {
        sibling->SaveLocked();
    }
    // Memory takes the merged content, so that it again holds what the file
    // holds and the next save can write it as it stands.
    if (contentLoaded_) {
        AdoptContent(*sibling);
    }
}

// The pending flag, the log and the stamp stay as they are: this is a copy, and the changes still
// wait to be saved to the attached file.
void TCustomDictionary::SaveToFile(const std::string& name) {
    EnsureLoaded();
    WriteContent(name);
}

void TCustomDictionary::ClearAll() {
    // Loading comes first so that the content counts as loaded; otherwise the next lookup would
    // read the file and bring the words back.
    EnsureLoaded();
    ClearContent();
}

std::unique_ptr<TCustomDictionary> LoadTextDictionary(const std::string& fileName) {
    if (!FileExists(fileName)) {
        return nullptr;
    }
    auto dictionary = std::make_unique<TCustomDictionary>();
    std::optional<std::string> text = ReadFileToString(fileName);
    if (!text) {
        return dictionary;
    }
    // A byte order mark left in place would become part of the first word. The result is a view
    // into text, which therefore has to outlive the loop.
    const std::string_view content = StripUtf8Bom(*text);
    // Text files are UTF-8 here; a file that is not is taken as the code page.
    const bool utf8 = IsValidUtf8(content);
    const TCodePage& page = TCodePage::Active();
    TTextLines lines(content);
    for (std::string_view line; lines.Next(line);) {
        // Lookups compare bytes, so UTF-8 lines are converted to the active code page first. A
        // word with characters that page lacks is skipped, since its altered form would be a
        // different word.
        if (utf8) {
            std::size_t lost = 0;
            std::string word = page.FromUtf8(line, &lost);
            if (lost == 0) {
                dictionary->AddIgnored(word);
            }
        } else {
            // Blank lines, repeated words and lines over the size limit need no test here, because
            // AddEntry refuses them.
            dictionary->AddIgnored(line);
        }
    }
    // AddIgnored set the flag for each word taken in; a freshly loaded list has no changes of its
    // own.
    dictionary->SetHasChanges(false);
    return dictionary;
}

} // namespace lexmend
