/*
 * Runs a program as a child process and collects its standard output through a pipe, while its
 * error output goes to a file. Start spawns the child and makes the reading end non-blocking, so
 * one thread can look after several children: WaitForChildren sleeps until one has something to
 * read, and Finished drains the pipes and picks up the exit code. An object owns its process and
 * its pipe end until the code is known or it is destroyed.
 */
#include "app/desktop/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::filesystem::path& executable,
                                                  const std::vector<std::string>& args,
                                                  const std::filesystem::path& errorFile, std::string& error) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of this child and later ones, where a
    // stray writing end would hold back the end of the output. The copy made by dup2 does not
    // carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the child's output: ") + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argvStrings;
    argvStrings.push_back(executable.string());
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argvStrings.size() + 1);
    // The pointers lead into argvStrings, which must not grow from here on.
    for (std::string& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's writing end is closed next, whether or not the start worked; left open, it
    // would keep Read from ever seeing the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        ::close(pipeFds[0]);
        error = "could not start " + executable.string() + ": " + std::strerror(failed);
        return nullptr;
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipeFds[0]));
}

// A child not yet reaped is killed and waited for, so neither a running process nor a zombie stays
// behind.
ChildProcess::~ChildProcess() {
    if (_fd >= 0) ::close(_fd);
    if (!_exitCode) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
}

// Takes all that is there now. True means the pipe is still open and more may come.
bool ChildProcess::Read() {
    if (_fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(_fd, buffer, sizeof buffer);
        if (got > 0) {
            _output.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        ::close(_fd); // the end of its output, or an error reading it: either way nothing more comes
        _fd = -1;
        return false;
    }
}

std::optional<int> ChildProcess::Finished() {
    if (_exitCode) return _exitCode;
    // The exit code is asked for only once the output has ended, so a caller that gets a code has
    // the complete output too.
    if (Read()) return std::nullopt;
    int status = 0;
    const pid_t done = ::waitpid(_pid, &status, WNOHANG);
    // The child has closed its output but is still running; a later call asks again.
    if (done == 0) return std::nullopt;
    if (done < 0)
        _exitCode = 127; // nobody to wait for: read as a failed start
    else if (WIFEXITED(status))
        _exitCode = WEXITSTATUS(status);
    else
        _exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return _exitCode;
}

std::filesystem::path ChildProcess::SelfExecutable() {
    std::error_code ec;
    // With the error_code form a failure gives an empty path, not an exception.
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

void WaitForChildren(const std::vector<ChildProcess*>& children, int timeoutMs) {
    std::vector<pollfd> fds;
    for (const ChildProcess* child : children)
        if (child->OutputFd() >= 0) fds.push_back({child->OutputFd(), POLLIN, 0});
    // A child whose output has ended cannot wake poll, so the wait is kept short for its exit to
    // be noticed soon.
    if (fds.size() < children.size()) timeoutMs = std::min(timeoutMs, 50); // one is only waiting to be reaped
    if (children.empty()) return;
    ::poll(fds.data(), fds.size(), timeoutMs);
}
