// Runs the glimmerfall program of the build tree as a child process, for end-to-end tests.
//
// The program finds its media directory as "media" under the directory it starts in, so a test
// that runs it in a scratch directory with its own media copy can damage that copy freely.
#pragma once

#include <string>

struct ProgramRun {
    int code = -1;  // the exit code, -1 when the program did not exit normally
    std::string out, err;
};

// GF_BINARY_DIR/glimmerfall.
std::string ProgramPath();
// Runs the program with `args` (shell words) in `cwd`; standard error goes through `errFile`.
ProgramRun RunProgram(const std::string& cwd, const std::string& args, const std::string& errFile);
