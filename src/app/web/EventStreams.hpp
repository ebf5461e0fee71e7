#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct MHD_Connection;
struct MHD_Response;

namespace tavo {

class WebAppSession;

// The open event streams of the pages. A stream with nothing to send is suspended in the
// server's event loop, so it holds no thread; one waker resumes the waiting streams when the
// state version rises, on a short tick for the keep-alive comment and to notice pages that
// went away.
class EventStreams {
  public:
    EventStreams(WebAppSession& session, std::chrono::milliseconds keepAlive);
    ~EventStreams();
    EventStreams(const EventStreams&) = delete;
    EventStreams& operator=(const EventStreams&) = delete;

    // Starts the waker; call once the server runs.
    void start();
    // Ends every stream and refuses to suspend new ones; the server must not stop while a
    // connection is suspended, so this comes first.
    void stop();

    // The answer of one GET /api/events on `connection`: `event: version` at once and at every
    // change, a comment line after `keepAlive` of quiet.
    MHD_Response* open(MHD_Connection* connection);

  private:
    struct Stream {
        EventStreams* owner;
        MHD_Connection* connection;
        std::uint64_t seen = 0;
        std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
    };

    // The library's content reader for one stream.
    static ssize_t read(void* stream, std::uint64_t position, char* buffer, std::size_t size);
    static void release(void* stream);
    ssize_t next(Stream& stream, char* buffer, std::size_t size);
    void resumeAll();

    WebAppSession& session_;
    std::chrono::milliseconds keepAlive_;
    std::mutex mutex_;
    std::vector<Stream*> waiting_;  // suspended connections, each resumed exactly once
    bool stopping_ = false;
    std::jthread waker_;
};

}  // namespace tavo
