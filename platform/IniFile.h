// INI files: sections of key=value lines. The file is read when the object
// is made; writes change the memory copy and UpdateFile saves it (atomic
// replace). Section and key names compare without regard to letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"

namespace lexmend {

class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile() = default;

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void ReadSections(TStringList& sections) const;
    void ReadSection(std::string_view section, TStringList& keys) const;
    void ReadSectionValues(std::string_view section, TStringList& pairs) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // Saves when changed; throws Exception when the file cannot be written
    // (the old file stays intact).
    void UpdateFile();
    bool Modified() const { return modified_; }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Section* FindSection(std::string_view name) const;
    Section& EnsureSection(std::string_view name);

    std::string fileName_;
    std::vector<Section> sections_;
    bool modified_ = false;
};

} // namespace lexmend
