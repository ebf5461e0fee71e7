#include "app/ServeLauncher.hpp"

#include "app/ServeCommand.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/Log.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace tavo {

std::optional<std::filesystem::path> serveProgramPath() {
    const auto directory = executableDirectory();
    if (!directory) {
        return std::nullopt;
    }
    return *directory / serveProgramName;
}

int launchServe(const std::vector<std::string>& arguments) {
    const auto program = serveProgramPath();
    if (!program) {
        std::cerr << "tavo serve: the folder of this program is unknown (/proc/self/exe)\n";
        return 1;
    }
    std::vector<std::string> words{"tavo serve"};
    if (Log::shared().enabled()) {
        words.emplace_back("--verbose");
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(program->c_str(), argv.data());
    const int error = errno;
    std::cerr << fmt::format("tavo serve: cannot start {}: {}\n", program->string(),
                             std::strerror(error));
    return 1;
}

void addServeLauncher(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("serve", std::string(serveDescription));
    command->prefix_command();
    command->fallthrough(false);
    command->set_help_flag();
    command->callback([command, &exitCode] { exitCode = launchServe(command->remaining()); });
}

}  // namespace tavo
