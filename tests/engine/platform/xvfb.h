#pragma once
// Gives window tests a display: the one in DISPLAY when set, otherwise a private Xvfb server
// started for the test program (argument vector, no shell) and stopped when it ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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
        for (int n = 90 + int(getpid() % 50); n < 200 && !ok_; ++n) {
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (stat(sock.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
            std::string disp = ":" + std::to_string(n);
            std::vector<std::string> args{xvfb, disp, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            int rc = posix_spawn(&pid, xvfb, &fa, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) return;
            // Ready once its socket exists; give up on this number if it exits first.
            for (int i = 0; i < 100; ++i) {
                if (stat(sock.c_str(), &st) == 0) {
                    pid_ = pid;
                    setenv("DISPLAY", disp.c_str(), 1);
                    ok_ = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    break;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!ok_) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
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
