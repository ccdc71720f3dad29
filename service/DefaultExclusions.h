// The exclusions a fresh store starts with: properties that hold names,
// filters and formats rather than prose. The options dialog lists them
// under Global, where the user may delete them; the first save of the
// options writes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lexmend {

inline const std::vector<std::string>& DefaultExcludedProps() {
    static const std::vector<std::string> names = {
        // Names of fields, indexes, tables and data sets.
        "*.DataField", "*.FieldName", "*.KeyField", "*.KeyFields", "*.ListField",
        "*.LookupKeyFields", "*.LookupResultField", "*.IndexFieldNames", "*.IndexName",
        "*.MasterFields", "*.TableName", "*.DatabaseName",
        // Names, groupings and files.
        "*.Name", "*.Category", "*.HelpKeyword", "*.HelpFile", "*.FileName", "*.InitialDir",
        "*.DefaultExt", "*.LCLVersion",
        // Filters, masks and formats.
        "*.Filter", "*.EditMask", "*.DisplayFormat", "*.EditFormat",
        // Program text kept in properties.
        "*.SQL"};
    return names;
}

// The same as (class, property) pairs.
inline std::vector<std::pair<std::string, std::string>> DefaultExcludedPropPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& name : DefaultExcludedProps()) {
        const std::size_t dot = name.find('.');
        pairs.emplace_back(name.substr(0, dot), name.substr(dot + 1));
    }
    return pairs;
}

} // namespace lexmend
