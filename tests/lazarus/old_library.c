/* A library of the same name that is older than the binding needs. */
#include <stdint.h>

uint32_t version(void) {
    return 0x01000000u;
}

void INITDLL(const char* key) {
    (void)key;
}
