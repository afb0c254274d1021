/*
 * Runs programs as child processes and collects their exit code, standard output and standard
 * error. One way forks and executes directly, which also gives the peak memory; the other passes a
 * command line to the shell. Both block until the child ends, and report code -1 when it did not
 * exit normally.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ProgramPath() { return std::string(GF_BINARY_DIR) + "/glimmerfall"; }
std::string ToolPath() { return std::string(GF_BINARY_DIR) + "/tools/glimmerfall-tool"; }

namespace {
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

ProgramRun RunMeasured(const std::string& cwd, const std::vector<std::string>& argv, const std::string& outDir,
                       const std::vector<std::string>& unsetEnv) {
    ProgramRun run;
    const std::string outPath = outDir + "/run_stdout.txt", errPath = outDir + "/run_stderr.txt";
    // The pointers borrow from argv, which outlives the exec; execv needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        // Opened before chdir, so a relative outDir counts from the caller's directory, whereas a
        // relative program path counts from cwd.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        for (const std::string& name : unsetEnv) ::unsetenv(name.c_str());
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage = {};
    // A signal can interrupt the wait, so it is repeated. wait4 reports the usage for this child
    // alone.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in KiB.
    run.peakKiB = usage.ru_maxrss;
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}

ProgramRun RunProgram(const std::string& cwd, const std::string& args, const std::string& errFile) {
    return RunExecutable(ProgramPath(), cwd, args, errFile);
}

ProgramRun RunExecutable(const std::string& path, const std::string& cwd, const std::string& args,
                         const std::string& errFile) {
    // The shell splits args into words, but the quoted paths must not contain a single quote. The
    // redirection takes effect after cd, while errFile is read back from this process's directory,
    // so callers should pass an absolute path.
    const std::string command = "cd '" + cwd + "' && '" + path + "' " + args + " 2>'" + errFile + "'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // Standard error goes to a file, so there is one pipe to drain and the child cannot block on a
    // second.
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    run.err = ss.str();
    return run;
}
