// Runs the glimmerfall program (or its tool) of the build tree as a child process, for end-to-end tests.
//
// The program finds its media directory as "media" under the directory it starts in, so a test
// that runs it in a scratch directory with its own media copy can damage that copy freely.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int code = -1;  // the exit code, -1 when the program did not exit normally
    std::string out, err;
    long peakKiB = 0;  // RunMeasured: peak resident memory of the run and the children it waited for
};

// GF_BINARY_DIR/glimmerfall.
std::string ProgramPath();
// Runs the program with `args` (shell words) in `cwd`; standard error goes through `errFile`.
ProgramRun RunProgram(const std::string& cwd, const std::string& args, const std::string& errFile);
// GF_BINARY_DIR/tools/glimmerfall-tool.
std::string ToolPath();
// Runs argv (argv[0] the executable, no shell) in `cwd` with `unsetEnv` removed from the
// environment; standard output and error are kept (in outDir). The peak resident memory comes
// from the rusage of the waited-for child.
ProgramRun RunMeasured(const std::string& cwd, const std::vector<std::string>& argv, const std::string& outDir,
                       const std::vector<std::string>& unsetEnv = {});
// RunProgram for any executable (shell words, standard error through `errFile`).
ProgramRun RunExecutable(const std::string& path, const std::string& cwd, const std::string& args,
                         const std::string& errFile);
