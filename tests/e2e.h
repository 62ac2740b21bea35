// Support for the end-to-end tests: run a built program in a scratch folder and look at the
// files it leaves. The same tests run against the native programs and, under Wine, against the
// Windows build: KO_PROGRAMS names the folder of the programs, KO_EXE_SUFFIX their suffix
// (".exe"), KO_RUNNER a program that runs them ("wine").
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct run_result {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs program `name` ("deal", "dirscan", ...) with `args` in folder `cwd`, standard input from
// /dev/null, under a time limit. `env` entries ("NAME=value") are added to the environment.
run_result run_program(const std::string& name, const std::vector<std::string>& args,
                       const std::string& cwd, const std::vector<std::string>& env = {});

// Runs `argv` as it is (found on the PATH unless it holds a slash), natively, in folder `cwd`,
// standard input from /dev/null, under the same time limit.
run_result run_command(std::vector<std::string> argv, const std::string& cwd,
                       const std::vector<std::string>& env = {});

// The command line that runs `argv` under strace, killed with SIGKILL at the n-th call of
// `call`. A sanitized build's leak check cannot run under ptrace and would fail every run that
// is not killed, so it is turned off there.
std::vector<std::string> killed_at(const std::string& call, int n, std::vector<std::string> argv);

// True when the programs run under a runner such as Wine (some checks only apply natively).
bool under_runner();

// The path of a built program or script, for tests that need it.
std::string program_path(const std::string& name);

// A fresh folder, removed with everything in it when the object goes.
class scratch_folder {
  public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return root; }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;  // fails the test if missing
    bool exists(const std::string& relative) const;

  private:
    std::string root;
};

}  // namespace e2e
