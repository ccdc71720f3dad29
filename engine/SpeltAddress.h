// E-mail addresses spelt out against harvesters: "name att host dott org",
// "name [at] host [dot] org", "name AT host DOT org". The words of such an
// address are a mailbox and a host, not prose.
#pragma once

#include <string_view>

namespace lexmend {

class TSpeltAddress {
public:
    // Whether `text` holds a spelt-out address: a name, an "at" that cannot
    // be the English word (doubled, in brackets or in capitals), a host,
    // and one or more parts after a period or a "dot" of the same kinds.
    static bool In(std::string_view text);
};

} // namespace lexmend
