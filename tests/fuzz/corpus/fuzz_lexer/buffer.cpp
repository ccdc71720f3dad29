#include <cstdio>
#include "Buffer.h" // the quoted name is no string
#define LIMIT 64 /* bytes */

namespace store {

/* A ring buffer of bytes.
 * Writers block when it is full;
 ** readers when it is empty. **/
class Ring {
public:
    explicit Ring(unsigned size) : size_(size) {}
    bool Put(char c);
    const char* Name() const { return "ring \"main\" buffer"; }
    wchar_t Mark() const { return L'x'; }
private:
    unsigned size_;
    int Int = 0x1F + 0XAB + 0xab; // upper-case hex digits only
    double ratio = 1.5e-3;
};

bool Ring::Put(char c) {
    if (c == '\'' || c == '\\') {
        std::printf("escaped %c\n", c);
    }
    const wchar_t* wide = L"wide text with a \t tab";
    const char* open = "this one is not closed
    return size_ > 0 && wide != nullptr && open != nullptr;
}

} // namespace store
