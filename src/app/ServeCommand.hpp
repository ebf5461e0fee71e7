#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace tavo {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::optional<std::filesystem::path> dataDir;  // defaultAppDataFolder() when absent
    std::optional<std::string> remoteConfigUrl;
};

// Runs the app as a web page until SIGINT or SIGTERM; 0 after a clean stop, 1 when the
// address cannot be taken or the page's files are missing.
int runServe(const ServeOptions& options);

// Registers `tavo serve`; its callback runs the server and sets `exitCode`.
void addServeCommand(CLI::App& app, int& exitCode);

}  // namespace tavo
