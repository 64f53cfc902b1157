#pragma once
// Points the game's cache folder ($XDG_CACHE_HOME/korvalin) at a fresh temporary folder for the
// life of the object and puts the old setting back afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvalin_test {

class ScopedCacheFolder {
public:
    explicit ScopedCacheFolder(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / ("korvalin-" + name + "-" + std::to_string(::getpid()))) {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old, hadOld_ = true;
        std::filesystem::remove_all(root_);
        setenv("XDG_CACHE_HOME", root_.c_str(), 1);
    }
    ~ScopedCacheFolder() {
        if (hadOld_) setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScopedCacheFolder(const ScopedCacheFolder&) = delete;
    ScopedCacheFolder& operator=(const ScopedCacheFolder&) = delete;

    // The folder the game writes into.
    std::filesystem::path folder() const { return root_ / "korvalin"; }

private:
    std::filesystem::path root_;
    std::string saved_;
    bool hadOld_ = false;
};

}  // namespace korvalin_test
