/*
 * Writes files so that the target name receives its new content by a rename, after the bytes are
 * written in full beside it. Cache files add a second stage with a name per process, and a failure
 * there is only reported as false. The folder lookup and the checksum stand apart from the
 * writing.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    // The error code is passed by value because close and remove may overwrite errno.
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + " " + file.string() + ": " + std::strerror(err);
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero sets no errno, so it is reported as a full disk.
            int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("cannot write", err);
        }
        // Writes may be short: if 4 of 10 bytes went out, the next round sends the remaining 6.
        done += size_t(n);
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (::close(fd) != 0) return fail("cannot write", errno);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) return fail("cannot put in place", ec.value());
    return true;
}

std::filesystem::path cacheFolder() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "korvalin";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return fs::path(home) / ".cache" / "korvalin";
    return {};
}

bool writeCacheFile(const std::filesystem::path& file, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
    fs::path mine = file;
    // Two processes writing the same entry thus never share a temporary file.
    mine += "." + std::to_string(::getpid());
    if (!writeFileAtomically(mine, bytes)) return false;
    fs::rename(mine, file, ec);
    if (ec) fs::remove(mine, ec);
    return !ec;
}

uint64_t cacheChecksum(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Passing an earlier result as h continues it; this matches a single pass only if the earlier
    // pieces were multiples of 8 bytes long.
    if (h == 0) h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace engine
