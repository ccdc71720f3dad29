// Running the lexmend program from a test: its status, standard output and
// standard error, and skipping what needs the checking service's run when
// this build's service cannot check source text yet.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/TestUtil.h"

namespace lexmend::test {

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs "lexmend ARGS" with standard input from /dev/null.
inline TRun RunProgram(const std::string& args, const std::string& env = "") {
    TTempDir dir;
    const std::string out = dir.File("out"), err = dir.File("err");
    const std::string command = (env.empty() ? "" : "env " + env + " ") + Quote(LEXMEND_PROGRAM) +
                                " " + args + " </dev/null >" + Quote(out) + " 2>" + Quote(err);
    const int raw = std::system(command.c_str());
    TRun r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = Slurp(out);
    r.Err = Slurp(err);
    return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    return lines;
}

} // namespace lexmend::test
