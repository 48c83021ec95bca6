/*
 * Starts a child with its stdout on a pipe, reaps it, and offers Run to do both and gather the
 * output. Spawn hands the caller the pid and the pipe's read end; the caller reads to end of file,
 * closes it and then calls Wait, as Run does. A failed start leaves pid at -1 with the reason in
 * error, and there is then nothing to close or wait for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace gravelrun::balance {

Spawned Spawn(const std::vector<std::string>& args, const std::string& stderrPath) {
    Spawned s;
    if (args.empty()) {
        s.error = "nothing to start";
        return s;
    }
    int out[2];
    // Close-on-exec keeps children started at the same time by other threads from inheriting this
    // pipe; a stray write end in one would hold back end of file here.
    if (pipe2(out, O_CLOEXEC) != 0) {
        s.error = std::string("pipe: ") + std::strerror(errno);
        return s;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // In a process group of its own: a Ctrl-C reaches only this tool, which ends its children
    // the orderly way and keeps what they finished.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&s.pid, args[0].c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Our copy of the write end must go, or read would never report end of file.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // A failed posix_spawn leaves the pid unspecified.
        s.pid = -1;
        s.error = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return s;
    }
    s.output = out[0];
    return s;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished Run(const std::vector<std::string>& args, const std::string& stderrPath) {
    Finished f;
    const Spawned s = Spawn(args, stderrPath);
    if (s.pid < 0) {
        f.error = s.error;
        return f;
    }
    char buf[4096];
    for (;;) {
        // Reading to the end comes before Wait: a child blocked on a full pipe would never exit.
        const ssize_t n = read(s.output, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        f.output.append(buf, static_cast<size_t>(n));
    }
    close(s.output);
    f.status = Wait(s.pid);
    return f;
}

}  // namespace gravelrun::balance
