/*
 * Hands each line to the sink in force or, with none set, to stderr.
 */
#include "platform/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavo {

Log& Log::shared() {
    static Log log;
    return log;
}

Log::Log() {
    const char* flag = std::getenv("TAVO_LOG");
    // Only the exact text 1 switches the log on at start.
    enabled_ = flag != nullptr && std::string_view(flag) == "1";
}

void Log::write(std::string_view line) const {
    if (sink_) {
        sink_(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

ScopedLogCapture::ScopedLogCapture() : wasEnabled_(Log::shared().enabled()) {
    Log::shared().setEnabled(true);
    Log::shared().setSink([this](std::string_view line) { lines_.emplace_back(line); });
}

ScopedLogCapture::~ScopedLogCapture() {
    // The sink holds this object's address, so it must go before the object does.
    Log::shared().setSink({});
    Log::shared().setEnabled(wasEnabled_);
}

}  // namespace tavo
