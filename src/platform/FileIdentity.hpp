#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavo {

// Which file a path names and the state it was last changed to: its device and inode, size, and
// the times of its last change of content and of any change. Writing to a file, replacing it or
// setting its times back gives another identity, because the system sets the time of any change
// itself; only a change within the clock's tick of the last one may keep it, which is why the
// identity of a file changed only a moment ago is never taken as proof of its content.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path`; absent where it cannot be told.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// The identity of the file at `path` as it stands after `read` has read it, where the file did not
// change while it was read and had not changed for `settled` before; absent otherwise. Its
// content is then what `read` got for as long as the identity stays the same.
template <typename Read>
std::optional<FileIdentity> settledIdentity(const std::filesystem::path& path,
                                            int64_t nowNanoseconds, int64_t settledNanoseconds,
                                            Read read) {
    const std::optional<FileIdentity> before = fileIdentity(path);
    read();
    const std::optional<FileIdentity> after = fileIdentity(path);
    if (!before || !after || *before != *after ||
        nowNanoseconds - after->changedNanoseconds < settledNanoseconds ||
        nowNanoseconds - after->modifiedNanoseconds < settledNanoseconds) {
        return std::nullopt;
    }
    return after;
}

}  // namespace tavo
