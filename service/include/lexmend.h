/* lexmend checking service: the C interface of liblexmend.so.

   Calling order: INITDLL first; then ProcessSource, CheckProperty and
   ShowOptions, one at a time, on the thread that runs the window system's
   message loop; version at any time. No function is re-entrant, and a
   callback must not call back into the library.

   Text crossing the boundary is 8-bit text in the system code page,
   zero-terminated. Records are byte-packed and little-endian; pointers and
   the caller's values (UserData, CallerData) are pointer-sized.

   Errors: no exception leaves the library. Every function except
   LexmendLastError clears the calling thread's last error when it starts;
   one that fails records a message and its kind for the calling thread
   and returns 0 (INITDLL returns nothing: ask LexmendLastError).
   Kinds: LEXMEND_ERROR_NONE, LEXMEND_ERROR (show the message) and
   LEXMEND_ERROR_SILENT (an operation ended on purpose: show nothing). */
#ifndef LEXMEND_H
#define LEXMEND_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called when the spell engine is about to present a misspelled word: the
   word starts at the 0-based Line and Column of the caller's text. The
   caller selects as many characters as Word holds there, so that a
   following TReplaceTextProc replaces exactly that word. */
typedef void (*TSelectWordProc)(const char* Word, int32_t Line, int32_t Column, intptr_t UserData);

/* Called after a word was replaced: the caller replaces its current
   selection (made for the last TSelectWordProc) with NewText. Reserved is
   always an empty text; Column is the 0-based column of the string literal
   or comment that holds the word. */
typedef void (*TReplaceTextProc)(const char* Reserved, const char* NewText, int32_t Line,
                                 int32_t Column, intptr_t UserData);

/* Values of TSourceCheckRequest.Language. */
#define LEXMEND_LANGUAGE_PASCAL 0
#define LEXMEND_LANGUAGE_CPP 1

#pragma pack(push, 1)

/* The argument of ProcessSource, passed by value. */
typedef struct TSourceCheckRequest {
    int32_t Size;                 /* sizeof(TSourceCheckRequest): 49 on x86-64, 33 on 32-bit */
    const char* Source;           /* the whole unit, lines ended by CR LF, LF or CR; NULL: empty */
    int32_t Language;             /* 0 Pascal, 1 C++, any other value: no rules */
    uint8_t ShowViewer;           /* nonzero: show the source viewer with the spell dialog */
    int32_t StartLine;            /* 0-based line where the check begins */
    int32_t StartColumn;          /* column in that line where reading resumes (1-based; 0 = 1) */
    TSelectWordProc OnSelectWord; /* or NULL */
    TReplaceTextProc OnReplaceText; /* or NULL */
    intptr_t UserData;              /* passed back unchanged to both callbacks */
} TSourceCheckRequest;

/* The argument of CheckProperty, owned by the caller, passed by pointer. */
typedef struct TPropertyCheckRequest {
    int32_t Reserved;        /* in: not read */
    const char* Value;       /* in: the property's value; NULL counts as empty */
    const char* Caption;     /* in: the checker window's caption; NULL keeps the last */
    const char* ClassName;   /* in: the component's class; NULL keeps the last */
    const char* PropName;    /* in: the property's name; NULL keeps the last */
    const char* ProjectFile; /* in: selects this project (its .xelp exclusions); NULL keeps */
    uint8_t NoExclusion;     /* in: nonzero skips the excluded-property test */
    intptr_t CallerData;     /* in: not read */
    uint8_t Changed;         /* out: 1 when the user accepted the text */
    const char* NewValue;    /* out, when Changed: the accepted text. A fresh copy for
                                each accepted call, valid while the library stays loaded;
                                the caller never frees it */
    uint8_t Cancelled;       /* out: 1 when the window was closed with Cancel; written
                                only when the window was shown, so set it to 0 first */
    uint8_t Excluded;        /* out: 1 when the property is excluded and was skipped */
} TPropertyCheckRequest;

#pragma pack(pop)

#ifdef __cplusplus
#define LEXMEND_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define LEXMEND_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, Size) == 0, "Size");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, Source) == 4, "Source");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, Language) == 12, "Language");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, ShowViewer) == 16, "ShowViewer");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, StartLine) == 17, "StartLine");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, StartColumn) == 21, "StartColumn");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, OnSelectWord) == 25, "OnSelectWord");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, OnReplaceText) == 33, "OnReplaceText");
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, UserData) == 41, "UserData");
LEXMEND_STATIC_ASSERT(sizeof(TSourceCheckRequest) == 49, "TSourceCheckRequest size");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Reserved) == 0, "Reserved");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Value) == 4, "Value");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Caption) == 12, "Caption");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, ClassName) == 20, "ClassName");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, PropName) == 28, "PropName");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, ProjectFile) == 36, "ProjectFile");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, NoExclusion) == 44, "NoExclusion");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, CallerData) == 45, "CallerData");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Changed) == 53, "Changed");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, NewValue) == 54, "NewValue");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Cancelled) == 62, "Cancelled");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, Excluded) == 63, "Excluded");
LEXMEND_STATIC_ASSERT(sizeof(TPropertyCheckRequest) == 64, "TPropertyCheckRequest size");
#elif UINTPTR_MAX == 0xFFFFFFFFu
LEXMEND_STATIC_ASSERT(offsetof(TSourceCheckRequest, UserData) == 29, "UserData");
LEXMEND_STATIC_ASSERT(sizeof(TSourceCheckRequest) == 33, "TSourceCheckRequest size");
LEXMEND_STATIC_ASSERT(offsetof(TPropertyCheckRequest, NewValue) == 30, "NewValue");
LEXMEND_STATIC_ASSERT(sizeof(TPropertyCheckRequest) == 36, "TPropertyCheckRequest size");
#endif

/* Kinds of the last error (results of LexmendLastError). */
#define LEXMEND_ERROR_NONE 0
#define LEXMEND_ERROR 1
#define LEXMEND_ERROR_SILENT 2

/* Builds the library's global state from Key, a registry key path below the
   current user's root (the IDE expert passes
   "Software\\Vantorel\\LexmendForDelphi"). A second call replaces the state. */
void INITDLL(const char* Key);

/* Checks the string literals (and, when the option is on, the comments) of
   one unit. A request whose Size is not sizeof(TSourceCheckRequest) ends
   silently (LEXMEND_ERROR_SILENT) without checking anything. Returns 0. */
int32_t ProcessSource(TSourceCheckRequest Request);

/* Checks one property value; returns the length in bytes of NewValue when
   Changed is 1, else 0. */
int32_t CheckProperty(TPropertyCheckRequest* Request);

/* Shows the options dialog with ProjectFile (NULL or empty: no project)
   selected; Flag is not used. Returns 1 when the user confirmed it. */
int32_t ShowOptions(int32_t Flag, const char* ProjectFile);

/* The library's version: 0x01010000 (major 1, minor 1, release 0, build 0).
   Needs no prior INITDLL. */
uint32_t version(void);

/* Port additions for hosts that know more than the request records carry.
   LexmendSetFileName names the file (a unit or a form file) that the
   following ProcessSource and CheckProperty calls check; NULL or "" names
   none. With a name the library honours that file's project file
   (.lexmend.ini, found from the file's folder upward): its words, its
   [corrections], its options (comments, profile, language, suggestions),
   and its ignore-paths, which leave the file unchecked. Without one,
   CheckProperty takes the project file of the request (or the selected
   project) for the search. The inline directives of a unit (lexmend:
   ignore WORD..., disable-next-line, disable ... enable) hold with or
   without a name. Add in the spell dialog then offers the project's first
   word list. A faulty project file fails the call with "FILE:LINE: what".
   LexmendSetLanguage chooses the main dictionary for the following calls,
   over the project's language and the configuration: a name ("british"),
   a language number ("2057") or a NAME.zvm file; NULL or "" goes back to
   the project's or the configured dictionaries. Both return 1, or 0 for an
   unknown language (the last error says why). */
int32_t LexmendSetFileName(const char* FileName);
int32_t LexmendSetLanguage(const char* Language);

/* The calling thread's last error: returns its kind and copies its message
   (cut to BufferSize - 1 bytes, zero-terminated) into Buffer unless Buffer
   is NULL or BufferSize is below 1. Does not clear the error. */
int32_t LexmendLastError(char* Buffer, int32_t BufferSize);

#ifdef __cplusplus
}
#endif

#endif
