#pragma once

#include "platform/ResourceBundle.hpp"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string_view>

namespace tavo {

// The snapshot named `name` whose source the file at `location` holds byte for byte, or null:
// a data file decoded when the program was built stands in for the file only while the file is
// unchanged, which costs a comparison instead of a parse, and no more than a look at the file's
// identity while it is the very file the program was built from. Each snapshot type has a
// `name`, a `source` and an `identity`.
template <typename Snapshot>
const Snapshot* heldSnapshot(std::span<const Snapshot> snapshots, std::string_view name,
                             const std::filesystem::path& location) {
    const auto found = std::find_if(snapshots.begin(), snapshots.end(),
                                    [name](const Snapshot& each) { return each.name == name; });
    if (found == snapshots.end()) {
        return nullptr;
    }
    return fileHolds(location, found->source, found->identity ? *found->identity : std::nullopt)
               ? &*found
               : nullptr;
}

}  // namespace tavo
