// The entry points of liblexmend.so.
#include "lexmend.h"

#define LEXMEND_EXPORT __attribute__((visibility("default")))

extern "C" LEXMEND_EXPORT uint32_t version(void) { return 0x01010000u; }
