/* A host that embeds the checking library and tells it which file a unit
   is (LexmendSetFileName): the library then honours the file's project
   file (.lexmend.ini: its words, corrections and ignore-paths), and Add
   offers the project's word list. The unit's inline directives hold with
   or without the name. Exits 0 when every step did what it should. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "lexmend.h"

typedef void (*TInit)(const char*);
typedef int32_t (*TProcessSource)(TSourceCheckRequest);
typedef int32_t (*TLastError)(char*, int32_t);
typedef int32_t (*TSetText)(const char*);

static int failures = 0;

static void Expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "embed_project: %s\n", what);
        ++failures;
    }
}

/* Every word selected in the caller's text, and the last replacement. */
struct TSeen {
    char selected[256];
    char replaced[64];
};

static void SelectWord(const char* word, int32_t line, int32_t column, intptr_t userData) {
    struct TSeen* seen = (struct TSeen*)userData;
    const size_t used = strlen(seen->selected);
    snprintf(seen->selected + used, sizeof seen->selected - used, "%s%s@%d:%d", used ? "," : "",
             word, (int)line, (int)column);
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
    if (!f || fputs(text, f) < 0 || fclose(f) != 0) {
        fprintf(stderr, "embed_project: cannot write %s\n", path);
        exit(2);
    }
}

static void ReadFile(const char* path, char* text, size_t size) {
    text[0] = '\0';
    FILE* f = fopen(path, "r");
    if (f) {
        const size_t n = fread(text, 1, size - 1, f);
        text[n] = '\0';
        fclose(f);
    }
}

static char home[] = "/tmp/lexmend-embed-project-XXXXXX";

/* Runs ProcessSource on `source`; the process's one script answers the
   dialogs (the library's window system reads it once). */
static void Check(TProcessSource processSource, TLastError lastError, const char* source,
                  struct TSeen* seen) {
    char message[512];
    memset(seen, 0, sizeof *seen);
    TSourceCheckRequest request;
    memset(&request, 0, sizeof request);
    request.Size = (int32_t)sizeof request;
    request.Source = source;
    request.Language = LEXMEND_LANGUAGE_PASCAL;
    request.OnSelectWord = SelectWord;
    request.OnReplaceText = ReplaceText;
    request.UserData = (intptr_t)seen;
    processSource(request);
    if (lastError(message, sizeof message) != LEXMEND_ERROR_NONE) {
        fprintf(stderr, "embed_project: ProcessSource failed: %s\n", message);
        ++failures;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: embed_project PATH/liblexmend.so\n");
        return 2;
    }
    if (!mkdtemp(home)) {
        perror("mkdtemp");
        return 2;
    }
    setenv("LEXMEND_REGISTRY_DIR", home, 1);
    setenv("XDG_DATA_HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);

    /* The project: a repository with a project file and a word list. */
    char project[600], path[700];
    snprintf(project, sizeof project, "%s/project", home);
    snprintf(path, sizeof path, "%s/.git", project);
    if (mkdir(project, 0700) != 0 || mkdir(path, 0700) != 0) {
        perror("mkdir");
        return 2;
    }
    snprintf(path, sizeof path, "%s/.lexmend.ini", project);
    WriteFile(path,
              "[lexmend]\nwords = words.txt\nignore-paths = gen\n\n[corrections]\nteh = the\n");
    char words[700];
    snprintf(words, sizeof words, "%s/words.txt", project);
    WriteFile(words, "# the project's words\nFrobnicate\n");

    /* The dialogs of all three checks: Ignore three times without a file
       name; with it, Add Snorkwax to the project's list; nothing for the
       file the project leaves out. */
    char script[600], ui[620];
    snprintf(script, sizeof script, "%s/ui.script", home);
    WriteFile(script, "click TlxSpellForm.btnIgnore\n"
                      "click TlxSpellForm.btnIgnore\n"
                      "click TlxSpellForm.btnIgnore\n"
                      "answer ok\n"
                      "expect TlxSpellForm.NotFoundEdit Snorkwax\n"
                      "click TlxSpellForm.btnAdd\n"
                      "answer yes\n"
                      "answer ok\n");
    snprintf(ui, sizeof ui, "script:%s", script);
    setenv("LEXMEND_UI", ui, 1);

    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "embed_project: %s\n", dlerror());
        return 2;
    }
    TInit init = (TInit)dlsym(lib, "INITDLL");
    TProcessSource processSource = (TProcessSource)dlsym(lib, "ProcessSource");
    TLastError lastError = (TLastError)dlsym(lib, "LexmendLastError");
    TSetText setFileName = (TSetText)dlsym(lib, "LexmendSetFileName");
    TSetText setLanguage = (TSetText)dlsym(lib, "LexmendSetLanguage");
    if (!init || !processSource || !lastError || !setFileName || !setLanguage) {
        fprintf(stderr, "embed_project: the library lacks an entry point\n");
        return 2;
    }
    init("Software\\Vantorel\\LexmendForDelphi");
    char message[512];
    Expect(lastError(message, sizeof message) == LEXMEND_ERROR_NONE, "INITDLL failed");

    /* Frobnicate is the project's word; Quuxify and the line of Blorft are
       the directives'; teh has a project correction. */
    static const char source[] = "unit U;\n"
                                 "interface\n"
                                 "const\n"
                                 "  A = 'Frobnicate';\n"
                                 "  { lexmend: ignore Quuxify }\n"
                                 "  B = 'Quuxify';\n"
                                 "  // lexmend: disable-next-line\n"
                                 "  C = 'Blorft';\n"
                                 "  D = 'teh';\n"
                                 "  E = 'Snorkwax';\n"
                                 "implementation\n"
                                 "end.\n";
    struct TSeen seen;

    /* No file named: the directives hold, the project does not. */
    Check(processSource, lastError, source, &seen);
    Expect(strcmp(seen.selected, "Frobnicate@3:7,teh@8:7,Snorkwax@9:7") == 0,
           "without a file name the stops were not Frobnicate, teh and Snorkwax");
    if (failures) {
        fprintf(stderr, "selected: %s\n", seen.selected);
    }

    /* The unit named: teh is corrected at once, Snorkwax is the one stop,
       and Add puts it into the project's list. */
    snprintf(path, sizeof path, "%s/src/U.pas", project);
    Expect(setFileName(path) == 1, "LexmendSetFileName failed");
    Check(processSource, lastError, source, &seen);
    /* (The spell dialog shows its word again when it is active again after
       Add's question.) */
    Expect(strncmp(seen.selected, "teh@8:7,Snorkwax@9:7", 20) == 0 &&
               !strstr(seen.selected, "Frobnicate") && !strstr(seen.selected, "Quuxify") &&
               !strstr(seen.selected, "Blorft"),
           "with the file named the stops were not teh (corrected) and Snorkwax");
    Expect(strcmp(seen.replaced, "the") == 0, "teh was not corrected to the");
    char list[256];
    ReadFile(words, list, sizeof list);
    Expect(strcmp(list, "# the project's words\nFrobnicate\nSnorkwax\n") == 0,
           "Add did not append Snorkwax to the project's word list");
    if (failures) {
        fprintf(stderr, "selected: %s; replaced: %s; list: %s\n", seen.selected, seen.replaced,
                list);
    }

    /* A file the project leaves out is not checked at all. */
    snprintf(path, sizeof path, "%s/gen/G.pas", project);
    setFileName(path);
    Check(processSource, lastError, source, &seen);
    Expect(seen.selected[0] == '\0', "a file of ignore-paths was checked");

    /* An unknown language is refused and says which ones there are. */
    Expect(setLanguage("klingon") == 0, "an unknown language was taken");
    Expect(lastError(message, sizeof message) == LEXMEND_ERROR && strstr(message, "british"),
           "the refusal of a language does not name the known ones");
    Expect(setLanguage(NULL) == 1, "the configured language could not be chosen again");

    char cmd[700];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", home);
    if (system(cmd) != 0) {
        fprintf(stderr, "embed_project: could not remove %s\n", home);
    }
    if (failures == 0) {
        printf("project words, directives, corrections, ignore-paths and Add: as expected\n");
    }
    return failures == 0 ? 0 : 1;
}
