#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::optional<std::filesystem::path> dataDir;  // defaultAppDataFolder() when absent
    std::optional<std::string> remoteConfigUrl;
    // The language of the texts; absent lets the browser's preferred language decide.
    std::optional<std::string> language;
};

// Runs the app as a web page until SIGINT or SIGTERM; 0 after a clean stop, 1 when the
// address cannot be taken, the data folder cannot be used or the page's files are missing.
int runServe(const ServeOptions& options);

// What `tavo serve` does, as the help of both programs says it.
inline constexpr std::string_view serveDescription =
    "Run the app in the browser: a phone-shaped web page";

// Gives `command` the options of `tavo serve`; its callback runs the server and sets
// `exitCode`. The web app's own program puts them on its root.
void addServeOptions(CLI::App& command, int& exitCode);

}  // namespace tavo
