/* lexmend checking service: the C interface of liblexmend.so. */
#ifndef LEXMEND_H
#define LEXMEND_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version: 0x01010000 (major 1, minor 1, release 0, build 0).
   Needs no prior INITDLL. */
uint32_t version(void);

#ifdef __cplusplus
}
#endif

#endif
