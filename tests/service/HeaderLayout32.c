/* Compiled with -m32: the records have the sizes of the 32-bit contract. */
#include "lexmend.h"

/* The offsets below count four-byte pointers, so a 64-bit build fails here first, with a message
   that names the cause. */
_Static_assert(sizeof(void*) == 4, "compile this file for a 32-bit target");
_Static_assert(sizeof(TSourceCheckRequest) == 33, "TSourceCheckRequest is 33 bytes");
/* The records are packed: the flag at 12 takes one byte and StartLine follows at 13, where natural
   alignment would move it to 16. */
_Static_assert(offsetof(TSourceCheckRequest, ShowViewer) == 12, "ShowViewer");
_Static_assert(offsetof(TSourceCheckRequest, StartLine) == 13, "StartLine");
_Static_assert(offsetof(TSourceCheckRequest, OnSelectWord) == 21, "OnSelectWord");
_Static_assert(offsetof(TSourceCheckRequest, UserData) == 29, "UserData");
_Static_assert(sizeof(TPropertyCheckRequest) == 36, "TPropertyCheckRequest is 36 bytes");
_Static_assert(offsetof(TPropertyCheckRequest, NoExclusion) == 24, "NoExclusion");
_Static_assert(offsetof(TPropertyCheckRequest, CallerData) == 25, "CallerData");
_Static_assert(offsetof(TPropertyCheckRequest, Changed) == 29, "Changed");
_Static_assert(offsetof(TPropertyCheckRequest, NewValue) == 30, "NewValue");
_Static_assert(offsetof(TPropertyCheckRequest, Cancelled) == 34, "Cancelled");
_Static_assert(offsetof(TPropertyCheckRequest, Excluded) == 35, "Excluded");

/* The checks are done at compile time; main just lets the file link as a program. */
int main(void) { return 0; }
