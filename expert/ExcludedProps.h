// The expert's own list of properties a form check never offers: class
// and property names, either of which may be "*" for any.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UITypes.h"

namespace lexmend::expert {

struct TExcludeProp {
    std::string ClassName;
    std::string PropName;
};

class TExcludedPropList {
public:
    void Add(std::string className, std::string propName) {
        items_.push_back({std::move(className), std::move(propName)});
    }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Excludes(std::string_view className, std::string_view propName) const {
        for (const TExcludeProp& e : items_) {
            const bool cls = e.ClassName == "*" || ui::SameName(e.ClassName, className);
            const bool prop = e.PropName == "*" || ui::SameName(e.PropName, propName);
            if (cls && prop) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<TExcludeProp> items_;
};

} // namespace lexmend::expert
