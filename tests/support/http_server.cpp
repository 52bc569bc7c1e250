/*
 * Runs an HTTP server on its own thread and shuts it down without waiting out requests that hang.
 * The constructor binds the port, so the address is known before start() begins to listen. Hanging
 * handlers sleep on a condition variable that the destructor signals.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace engine::testing {

HttpServer::HttpServer() {
    server_.set_keep_alive_max_count(1);
    server_.set_keep_alive_timeout(1);
    server_.set_read_timeout(1, 0);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: no free port on 127.0.0.1");
}

HttpServer::~HttpServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a handler about to sleep cannot miss the signal.
        stopping_ = true;
    }
    // Must come before the join, which waits for running handlers.
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void HttpServer::start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds{1});
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

httplib::Server::Handler HttpServer::hang() {
    return [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // Ends after ten seconds even without a stop, so a client's time-out must be shorter.
        released_.wait_for(lock, std::chrono::seconds{10}, [this] { return stopping_; });
        res.status = 503;
    };
}

int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads the choice.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("test: no free port on 127.0.0.1");
    ::close(fd);  // bound but never listening, and now closed: connections are refused
    return ntohs(addr.sin_port);
}

bool stepUntil(World& world, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Checked only after done() fails, so a condition that already holds succeeds without a
        // step.
        if (std::chrono::steady_clock::now() > end) return false;
        world.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
}

}  // namespace engine::testing
