// A real HTTP server on 127.0.0.1 for tests: a free port, one request per connection so that stopping
// never waits on an idle keep-alive connection, stopped by its destructor.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/world.h"

namespace engine::testing {

class HttpServer {
public:
    /// Binds a free port. Add routes with `routes()`, then `start()`.
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;

    httplib::Server& routes() { return server_; }
    /// Serves in a thread of its own; returns once the server listens.
    void start();
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "") const;
    /// A handler that never answers (until the server stops), for time-outs.
    httplib::Server::Handler hang();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

/// A port on 127.0.0.1 that nothing listens on: connecting to it is refused.
int refusedPort();

/// Steps `world` frame by frame in real time until `done` holds; false when `limit` passes first.
bool stepUntil(World& world, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds{3000});

}  // namespace engine::testing
