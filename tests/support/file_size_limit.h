// Saves tried the way a full disk fails them: in a child process whose files may not grow past
// a limit (RLIMIT_FSIZE; with SIGXFSZ ignored the write past it fails with EFBIG, as a write
// to a full disk fails with ENOSPC). With the signal left as it is, the write past the limit
// kills the child instead, as a kill in the middle of a save would.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

enum class AtLimit { WriteFails, ProcessDies };

inline void LimitFileSize(rlim_t bytes, AtLimit atLimit = AtLimit::WriteFails) {
    if (atLimit == AtLimit::WriteFails) signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs `save` in a forked child under the limit; true when it reported success there.
inline bool SavedUnderLimit(rlim_t bytes, const std::function<bool()>& save) {
    const pid_t pid = fork();
    if (pid == 0) {
        LimitFileSize(bytes);
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct LimitedRun {
    int code = -1;       // exit code, -1 when the program did not exit normally
    std::string output;  // standard output and error together
};

// Runs a program (no shell) in `folder` under the limit. Its output goes through a pipe, which
// the limit does not touch.
inline LimitedRun RunUnderLimit(rlim_t bytes, const std::vector<std::string>& argv,
                                const std::string& folder, AtLimit atLimit = AtLimit::WriteFails) {
    int pipeFds[2];
    LimitedRun run;
    if (pipe(pipeFds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        if (chdir(folder.c_str()) != 0) _exit(127);
        LimitFileSize(bytes, atLimit);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    return run;
}

}  // namespace test_support
