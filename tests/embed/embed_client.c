/* A host program that embeds the checking library the way a third party
   would: it loads liblexmend.so by the path given on its command line, from
   a folder of its own with no dictionary beside it, and corrects "Helo"
   through ProcessSource. Exits 0 when every step did what it should. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "lexmend.h"

typedef void (*TInit)(const char*);
typedef int32_t (*TProcessSource)(TSourceCheckRequest);
typedef int32_t (*TLastError)(char*, int32_t);

/* Failed expectations are counted here instead of ending the run, so one run can report several.
   The exit status is 1 when the count is above zero; a setup step that cannot be done exits with 2
   instead. */
static int failures = 0;

static void Expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "embed_client: %s\n", what);
        ++failures;
    }
}

/* Both callbacks reach this through UserData. It starts zeroed, so an empty string means that the
   callback has not run. */
struct TSeen {
    char selected[64];
    char replaced[64];
};

/* A second stop would overwrite the first, so what remains is the last word selected. */
static void SelectWord(const char* word, int32_t line, int32_t column, intptr_t userData) {
    struct TSeen* seen = (struct TSeen*)userData;
    snprintf(seen->selected, sizeof seen->selected, "%s@%d:%d", word, (int)line, (int)column);
}

static void ReplaceText(const char* reserved, const char* newText, int32_t line, int32_t column,
                        intptr_t userData) {
    struct TSeen* seen = (struct TSeen*)userData;
    (void)reserved;
    (void)line;
    (void)column;
    snprintf(seen->replaced, sizeof seen->replaced, "%s", newText);
}

static void WriteFile(const char* path, const char* text) {
    FILE* f = fopen(path, "w");
    /* The result of fclose counts too, because buffered text may fail to reach the disk only at
       that point. */
    if (!f || fputs(text, f) < 0 || fclose(f) != 0) {
        fprintf(stderr, "embed_client: cannot write %s\n", path);
        exit(2);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: embed_client PATH/liblexmend.so\n");
        return 2;
    }
    /* A user of its own: an empty registry store and data folder. */
    char home[] = "/tmp/lexmend-embed-XXXXXX";
    /* mkdtemp writes the chosen name over the X's, so home has to be a writable array and not a
       pointer to a literal. */
    if (!mkdtemp(home)) {
        perror("mkdtemp");
        return 2;
    }
    /* The environment is complete before the library is loaded, so it finds the temporary folder
       however early it looks. The final 1 replaces values inherited from the caller. */
    setenv("LEXMEND_REGISTRY_DIR", home, 1);
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);
    /* An inherited value could give the first check a user interface, and that check is expected
       to fail for want of one. */
    unsetenv("LEXMEND_UI");

    /* RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a check.
       RTLD_LOCAL keeps the library's symbols out of the global scope, as for a plugin. */
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "embed_client: %s\n", dlerror());
        return 2;
    }
    TInit init = (TInit)dlsym(lib, "INITDLL");
    TProcessSource processSource = (TProcessSource)dlsym(lib, "ProcessSource");
    TLastError lastError = (TLastError)dlsym(lib, "LexmendLastError");
    if (!init || !processSource || !lastError) {
        fprintf(stderr, "embed_client: the library lacks an entry point\n");
        return 2;
    }
    init("Software\\Vantorel\\LexmendForDelphi");
    char message[512];
    Expect(lastError(message, sizeof message) == LEXMEND_ERROR_NONE, "INITDLL failed");

    static const char source[] = "unit U;\ninterface\nconst S = 'Helo';\nimplementation\nend.\n";
    struct TSeen seen;
    memset(&seen, 0, sizeof seen);
    TSourceCheckRequest request;
    /* Fields that are not assigned below reach the library as zero. */
    memset(&request, 0, sizeof request);
    request.Size = (int32_t)sizeof request;
    request.Source = source;
    request.Language = 0;
    request.OnSelectWord = SelectWord;
    request.OnReplaceText = ReplaceText;
    request.UserData = (intptr_t)&seen;

    /* No LEXMEND_UI and no terminal: the call fails at once and says why. */
    if (!freopen("/dev/null", "r", stdin)) {
        perror("freopen");
        return 2;
    }
    /* The request goes by value, so the same one serves again for the scripted call. */
    processSource(request);
    Expect(lastError(message, sizeof message) == LEXMEND_ERROR,
           "without a user interface the call did not fail");
    Expect(strstr(message, "terminal") != NULL && strstr(message, "LEXMEND_UI") != NULL,
           "the failure does not say what to do");
    Expect(seen.selected[0] == '\0', "a word was shown although nothing can show it");

    /* Scripted: the dialog stops at Helo and the user takes Hello. */
    char script[600];
    snprintf(script, sizeof script, "%s/ui.script", home);
    WriteFile(script, "expect TlxSpellForm.NotFoundEdit Helo\n"
                      "type TlxSpellForm.ReplaceWithEdit Hello\n"
                      "click TlxSpellForm.btnChange\n"
                      "answer ok\n");
    char ui[620];
    snprintf(ui, sizeof ui, "script:%s", script);
    setenv("LEXMEND_UI", ui, 1);
    processSource(request);
    if (lastError(message, sizeof message) != LEXMEND_ERROR_NONE) {
        fprintf(stderr, "embed_client: ProcessSource failed: %s\n", message);
        ++failures;
    }
    /* Both numbers count from 0: the constant is on the third line, and 11 characters, up to and
       including the opening quote, stand before the H. */
    Expect(strcmp(seen.selected, "Helo@2:11") == 0, "Helo was not selected at line 2, column 11");
    Expect(strcmp(seen.replaced, "Hello") == 0, "Helo was not replaced by Hello");
    if (failures == 0) {
        printf("Helo -> %s\n", seen.replaced);
    } else {
        fprintf(stderr, "selected \"%s\", replaced by \"%s\"\n", seen.selected, seen.replaced);
    }

    /* Nothing was written beside the host program. */
    char self[4096];
    /* readlink adds no terminator, hence the byte held back here and the one written at n. */
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        char* slash = strrchr(self, '/');
        if (slash) {
            /* Only the part after the last slash is replaced, so the same folder prefix serves
               both names. */
            strcpy(slash + 1, "root.zvu");
            Expect(access(self, F_OK) != 0, "a custom dictionary was made beside the host");
            strcpy(slash + 1, "Dict");
            Expect(access(self, F_OK) != 0, "a Dict folder was made beside the host");
        }
    }
    char cmd[700];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", home);
    if (system(cmd) != 0) {
        fprintf(stderr, "embed_client: could not remove %s\n", home);
    }
    return failures == 0 ? 0 : 1;
}
