#pragma once
// Gives window tests a display: the one in DISPLAY when set, otherwise a private Xvfb server
// started for this test process (argument vector, no shell) and stopped when it ends. Xvfb picks a
// free display number itself (-displayfd), so parallel test processes never share one.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <vector>

extern char** environ;

namespace korvalin_test {

class Display {
public:
    // True when a display is available (already there or started now).
    static bool ensure() {
        static Display d;
        return d.ok_;
    }

private:
    Display() {
        const char* env = std::getenv("DISPLAY");
        if (env && *env) {
            ok_ = true;
            return;
        }
        const char* xvfb = "/usr/bin/Xvfb";
        if (access(xvfb, X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args{xvfb, "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, xvfb, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return;
        }
        pid_ = pid;
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok_ = false;
    pid_t pid_ = -1;
};

}  // namespace korvalin_test
