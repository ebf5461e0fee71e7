/*
 * Takes one stat snapshot of a path and packs it into a value that can be compared for equality.
 */
#include "platform/FileIdentity.hpp"

#include <sys/stat.h>

namespace tavo {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows symbolic links, so a link yields its target's identity; directories and devices
    // give none.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    identity.size = static_cast<uint64_t>(status.st_size);
    // 2 s and 5 ns become 2'000'000'005.
    identity.modifiedNanoseconds =
        static_cast<int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
        status.st_mtim.tv_nsec;
    identity.changedNanoseconds =
        static_cast<int64_t>(status.st_ctim.tv_sec) * kNanosecondsPerSecond +
        status.st_ctim.tv_nsec;
    return identity;
}

}  // namespace tavo
