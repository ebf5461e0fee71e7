#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// The web app is a program of its own beside `tavo`: it links the HTTP server and TLS, which
// `tavo solve` would otherwise load on every start for nothing.
inline constexpr const char* serveProgramName = "tavo-serve";

// Where the web app's program is: beside the running one. Absent when that is unknown.
std::optional<std::filesystem::path> serveProgramPath();

// Replaces this process by the web app's program with `arguments`; returns 1 with a message
// on stderr only when it cannot be started.
int launchServe(const std::vector<std::string>& arguments);

}  // namespace tavo
