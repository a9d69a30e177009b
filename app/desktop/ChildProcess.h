#pragma once
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One child process of our own executable, started with an argument vector (never a
// shell line, so no argument is ever read as shell syntax). Its standard output comes
// back through a pipe; its standard error goes to a file. Native builds only: the
// browser has no processes. Owns the pipe and reaps the child; destroying a running one
// kills it.
class ChildProcess {
public:
    // Starts `executable args...`; null with `error` set when it cannot be started.
    [[nodiscard]] static std::unique_ptr<ChildProcess> Start(const std::filesystem::path& executable,
                                                             const std::vector<std::string>& args,
                                                             const std::filesystem::path& errorFile,
                                                             std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads what the child has written so far without blocking; false once its output has ended.
    bool Read();
    // The exit code once the child has ended and its output is read to the end (a signal
    // reads as 128 + its number); empty while it runs.
    [[nodiscard]] std::optional<int> Finished();
    [[nodiscard]] const std::string& Output() const { return _output; }
    [[nodiscard]] int OutputFd() const { return _fd; }

    // The path of the running executable, for starting copies of ourselves.
    [[nodiscard]] static std::filesystem::path SelfExecutable();

private:
    ChildProcess(pid_t pid, int fd) : _pid(pid), _fd(fd) {}

    pid_t _pid;
    int _fd; // read end of the child's standard output; -1 once it has ended
    std::string _output;
    std::optional<int> _exitCode;
};

// Waits up to timeoutMs for any of the children to have output or end; no children: returns at once.
void WaitForChildren(const std::vector<ChildProcess*>& children, int timeoutMs);
