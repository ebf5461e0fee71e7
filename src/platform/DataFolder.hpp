#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavo {

// Why the app cannot keep its settings, history and analytics in `folder`, or none when it
// can: the folder is created when missing, must take a written and synced file, and its
// settings file must open for writing.
std::optional<std::string> dataFolderProblem(const std::filesystem::path& folder);

}  // namespace tavo
