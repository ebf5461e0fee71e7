#include "app/web/EventStreams.hpp"

#include "app/web/WebAppSession.hpp"

#include <microhttpd.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <string>

namespace tavo {
namespace {

// How often waiting streams look again without a change: bounds how long a closed page's
// connection lingers and how late a keep-alive comment comes.
constexpr auto wakeTick = std::chrono::milliseconds(250);

constexpr std::string_view keepAliveLine = ": still here\n\n";

ssize_t copyOut(std::string_view text, char* buffer, std::size_t size) {
    const std::size_t length = std::min(text.size(), size);
    std::memcpy(buffer, text.data(), length);
    return static_cast<ssize_t>(length);
}

// A suspended connection does not see its peer leave; a read that would find the end of the
// stream tells.
bool peerClosed(MHD_Connection* connection) {
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) {
        return true;
    }
    char byte = 0;
    return ::recv(info->connect_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

EventStreams::EventStreams(WebAppSession& session, std::chrono::milliseconds keepAlive)
    : session_(session), keepAlive_(keepAlive) {}

EventStreams::~EventStreams() {
    stop();
}

void EventStreams::start() {
    waker_ = std::jthread([this](std::stop_token stop) {
        std::mutex pauseMutex;
        std::condition_variable_any pause;
        std::uint64_t seen = session_.version();
        while (!stop.stop_requested()) {
            if (session_.isStopped()) {
                std::unique_lock lock(pauseMutex);
                pause.wait_for(lock, stop, wakeTick, [] { return false; });
            } else {
                seen = session_.waitForChange(seen, wakeTick);
            }
            resumeAll();
        }
    });
}

void EventStreams::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    resumeAll();
    waker_.request_stop();
    if (waker_.joinable()) {
        waker_.join();
    }
}

MHD_Response* EventStreams::open(MHD_Connection* connection) {
    auto stream = std::make_unique<Stream>(Stream{this, connection});
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 1024, &EventStreams::read,
                                          stream.get(), &EventStreams::release);
    if (response != nullptr) {
        // From here the response owns the stream and frees it through release().
        stream.release();
    }
    return response;
}

ssize_t EventStreams::read(void* stream, std::uint64_t, char* buffer, std::size_t size) {
    auto& self = *static_cast<Stream*>(stream);
    return self.owner->next(self, buffer, size);
}

void EventStreams::release(void* stream) {
    std::unique_ptr<Stream> owned(static_cast<Stream*>(stream));
}

ssize_t EventStreams::next(Stream& stream, char* buffer, std::size_t size) {
    if (session_.isStopped()) {
        return MHD_CONTENT_READER_END_OF_STREAM;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t version = session_.version();
    if (version != stream.seen) {
        stream.seen = version;
        stream.lastWrite = now;
        return copyOut("event: version\ndata: " + std::to_string(version) + "\n\n", buffer, size);
    }
    if (now - stream.lastWrite >= keepAlive_) {
        stream.lastWrite = now;
        return copyOut(keepAliveLine, buffer, size);
    }
    if (peerClosed(stream.connection)) {
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return MHD_CONTENT_READER_END_OF_STREAM;
    }
    // A change between the look above and this lock has already woken the waiting streams:
    // read again instead of waiting for the next one.
    if (session_.version() != stream.seen) {
        return 0;
    }
    waiting_.push_back(&stream);
    MHD_suspend_connection(stream.connection);
    return 0;
}

void EventStreams::resumeAll() {
    std::lock_guard lock(mutex_);
    for (Stream* stream : waiting_) {
        MHD_resume_connection(stream->connection);
    }
    waiting_.clear();
}

}  // namespace tavo
