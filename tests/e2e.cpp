/*
 * Starts child programs for the tests, captures what they print, and gives each test a folder of
 * its own. run_program turns a program name into a command line, using settings from the
 * environment, and hands it to run_command, which forks, waits and collects the result. killed_at
 * runs nothing: it only builds a command line for a caller to run. Problems inside scratch_folder
 * are reported to GoogleTest as non-fatal failures, so the test body carries on after them.
 */
#include "e2e.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as set: with KO_PROGRAMS empty, program_path("deal")
    // gives "/deal", not "./deal".
    return v != nullptr ? v : fallback;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

bool under_runner() {
    return !env_or("KO_RUNNER", "").empty();
}

std::string program_path(const std::string& name) {
    return env_or("KO_PROGRAMS", ".") + "/" + name + env_or("KO_EXE_SUFFIX", "");
}

run_result run_program(const std::string& name, const std::vector<std::string>& args,
                       const std::string& cwd, const std::vector<std::string>& env) {
    std::vector<std::string> argv;
    std::string runner = env_or("KO_RUNNER", "");
    if (!runner.empty())
        argv.push_back(runner);
    argv.push_back(program_path(name));
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, cwd, env);
}

run_result run_command(std::vector<std::string> argv, const std::string& cwd,
                       const std::vector<std::string>& env) {
    // timeout ends the program after 120 seconds unless KO_TIMEOUT says otherwise, and sends
    // SIGKILL if it still runs 5 seconds later.
    argv.insert(argv.begin(), {"timeout", "-k", "5", env_or("KO_TIMEOUT", "120")});

    // Files take the output rather than pipes, so the parent can wait first and read afterwards; a
    // child with much to print cannot block on a full pipe.
    char out_template[] = "/tmp/e2e-out-XXXXXX";
    char err_template[] = "/tmp/e2e-err-XXXXXX";
    int out_fd = mkstemp(out_template);
    int err_fd = mkstemp(err_template);
    pid_t pid = fork();
    if (pid == 0) {
        int in_fd = open("/dev/null", O_RDONLY);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer itself, which holds here because env stays alive until execvp
        // replaces the process.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> raw;
        for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        // Reached only when execvp fails. _exit avoids flushing the stdio buffers copied from the
        // test process a second time.
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(out_fd);
    close(err_fd);
    run_result r;
    // A child ended by SIGKILL gives 128 + 9 = 137.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = slurp(out_template);
    r.err = slurp(err_template);
    unlink(out_template);
    unlink(err_template);
    return r;
}

scratch_folder::scratch_folder() {
    std::string base = env_or("TMPDIR", "/tmp");
    std::string pattern = base + "/e2e-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        ADD_FAILURE() << "cannot make a scratch folder";
    root = buf.data();
}

scratch_folder::~scratch_folder() {
    // Write permission comes back first, since rm cannot empty a folder that a test left
    // read-only.
    std::string command = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    if (std::system(command.c_str()) != 0) {
        // Leftovers in /tmp are harmless.
    }
}

void scratch_folder::write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        ADD_FAILURE() << "cannot write " << relative;
}

std::string scratch_folder::read(const std::string& relative) const {
    if (!exists(relative)) {
        ADD_FAILURE() << "missing file " << relative;
        return "";
    }
    return slurp(at(relative));
}

bool scratch_folder::exists(const std::string& relative) const {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return lstat(at(relative).c_str(), &st) == 0;
}

std::vector<std::string> killed_at(const std::string& call, int n, std::vector<std::string> argv) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "");
    std::string inject = "inject=" + call + ":signal=KILL:when=" + std::to_string(n);
    std::vector<std::string> line = {"env",    options + ":detect_leaks=0",
                                     "strace", "-f",
                                     "-o",     "/dev/null",
                                     "-e",     "trace=" + call,
                                     "-e",     inject};
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
}

}  // namespace e2e
