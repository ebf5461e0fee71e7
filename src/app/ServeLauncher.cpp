#include "app/ServeLauncher.hpp"

#include "platform/ExecutablePath.hpp"
#include "platform/Log.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
        std::fputs("tavo serve: the folder of this program is unknown (/proc/self/exe)\n", stderr);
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
    std::fflush(stdout);
    ::execv(program->c_str(), argv.data());
    const int error = errno;
    fmt::print(stderr, "tavo serve: cannot start {}: {}\n", program->string(),
               std::strerror(error));
    return 1;
}

}  // namespace tavo
