#pragma once

#include <filesystem>
#include <optional>

namespace tavo {

// The folder of the running program, from /proc/self/exe; absent where that link cannot be
// read. Data files, the page's files and the app's own programs are looked up beside it.
std::optional<std::filesystem::path> executableDirectory();

}  // namespace tavo
