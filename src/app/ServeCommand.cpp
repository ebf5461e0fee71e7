#include "app/ServeCommand.hpp"

#include "app/web/StaticFiles.hpp"
#include "app/web/WebAppSession.hpp"
#include "app/web/WebServer.hpp"
#include "core/LocalizedString.hpp"
#include "platform/DataFolder.hpp"
#include "platform/Platform.hpp"

#include <fmt/format.h>

#include <csignal>
#include <ctime>
#include <iostream>
#include <thread>

namespace tavo {
namespace {

// SIGINT and SIGTERM are taken by one waiting thread rather than by a handler, so that the
// stop runs as ordinary code. Blocked before any other thread starts, every thread inherits it.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

std::string displayHost(const std::string& host) {
    if (host == "0.0.0.0" || host == "::") {
        return "127.0.0.1";
    }
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int runServe(const ServeOptions& options) {
    PlatformConfiguration configuration;
    if (options.dataDir) {
        configuration.dataFolder = *options.dataDir;
    }
    configuration.remoteConfigUrl = options.remoteConfigUrl;
    // Settings and history kept in memory would be lost at exit; better not to start.
    if (auto problem = dataFolderProblem(configuration.dataFolder)) {
        std::cerr << fmt::format("tavo serve: cannot keep the app's data in {}: {}\n",
                                 configuration.dataFolder.string(), *problem);
        return 1;
    }

    auto webDirectory = StaticFiles::findWebDirectory();
    if (!webDirectory) {
        std::cerr << "tavo serve: the page's files (web/) were not found; set TAVO_WEB_DIR\n";
        return 1;
    }
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A page that goes away while its answer is written must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    WebAppSession session(configuration, std::chrono::milliseconds(250), options.language);
    WebServer server(session, StaticFiles(*webDirectory), {options.host, options.port});
    if (!server.bind()) {
        std::cerr << fmt::format(
            "tavo serve: cannot listen on {}:{}; the port is probably taken by another "
            "program. Stop it or choose another port with --port.\n",
            options.host, options.port);
        session.shutdown();
        return 1;
    }

    std::jthread signalWaiter([&server, signals](std::stop_token stop) {
        const timespec pause{0, 200'000'000};
        while (!stop.stop_requested()) {
            if (sigtimedwait(&signals, nullptr, &pause) > 0) {
                server.stop();
                return;
            }
        }
    });

    std::cout << fmt::format("Tavo is running at http://{}:{}/ (Ctrl+C stops it)\n",
                             displayHost(options.host), server.port())
              << std::flush;
    server.listen();
    signalWaiter.request_stop();
    signalWaiter.join();
    session.shutdown();
    std::cout << "tavo serve: stopped\n";
    return 0;
}

void addServeOptions(CLI::App& command, int& exitCode) {
    auto options = std::make_shared<ServeOptions>();
    auto dataDir = std::make_shared<std::string>();
    auto remote = std::make_shared<std::string>();
    auto language = std::make_shared<std::string>();
    command.add_option("--host", options->host, "Address to listen on")->capture_default_str();
    command.add_option("--port", options->port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    command.add_option("--data-dir", *dataDir,
                       "Folder of the settings, history and analytics files");
    command.add_option("--remote-config-url", *remote,
                       "http(s) address of the remote configuration document");
    command
        .add_option("--lang", *language,
                    "Language of the texts, e.g. en or de (default: the browser's, else en)")
        ->check(CLI::Validator(
            [](const std::string& code) {
                return Localization::hasStringTable(code)
                           ? std::string()
                           : "no texts for the language \"" + code + "\"";
            },
            "LANG"));
    command.callback([options, dataDir, remote, language, &exitCode] {
        if (!language->empty()) {
            options->language = *language;
        }
        if (!dataDir->empty()) {
            options->dataDir = *dataDir;
        }
        if (!remote->empty()) {
            options->remoteConfigUrl = *remote;
        }
        exitCode = runServe(*options);
    });
}

}  // namespace tavo
