/* The header compiles as C11 (its own static assertions check the x86-64
   layout), and a C caller can name every export with its type. */
#include "lexmend.h"

_Static_assert(sizeof(TSourceCheckRequest) == 49, "TSourceCheckRequest is 49 bytes");
_Static_assert(sizeof(TPropertyCheckRequest) == 64, "TPropertyCheckRequest is 64 bytes");

typedef int32_t (*TProcessSourceFn)(TSourceCheckRequest);
typedef int32_t (*TCheckPropertyFn)(TPropertyCheckRequest*);

int lexmend_header_compiles_as_c(void) {
    TSourceCheckRequest r = {0};
    r.Size = (int32_t)sizeof r;
    return r.Size;
}
