// HTTP requests on libcurl's multi interface. Transfers advance inside the frame loop (a hook after each
// frame's updates), so no thread of ours ever runs; every completion callback runs inside a frame.
//     engine::Http::send(engine::HttpRequest::post(url).header("Content-Type", "text/plain").timeout(5000),
//                        [](const engine::HttpResponse& r) { if (r.ok()) use(r.text); }, this);
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/runtime/routine.h"

namespace engine {

/// One header line, sent as "name: value".
struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

enum class HttpMethod { Get, Post };

/// What a request asks for. Built with `get`/`post` and the chained setters.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    /// Sent in this order, after the ones libcurl always sends (Host, Accept).
    std::vector<HttpHeader> headers;
    /// POST only; an empty body is sent as "Content-Length: 0".
    std::string body;
    /// Limit for the whole request, connecting included, in ms; 0 waits without limit.
    int timeoutMs = 0;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url, std::string body = {});
    /// Appends a header. A name or value holding a line break makes the request fail unsent.
    HttpRequest& header(std::string name, std::string value);
    HttpRequest& timeout(int ms);
};

/// How a request ended.
enum class HttpResult {
    Success,       ///< a reply with a status below 400
    HttpError,     ///< a reply with a status of 400 or more; its text and headers are there
    NetworkError,  ///< no reply at all; `HttpResponse::failure` says why
};

/// Why no reply came.
enum class NetworkFailure {
    None,        ///< a reply came
    Refused,     ///< nothing listens at the address, or it cannot be reached
    Unresolved,  ///< the host name does not resolve
    TimedOut,    ///< the time-out passed before the reply was complete
    Other,       ///< anything else: a bad address, a broken connection, an invalid header
};

/// What came back.
struct HttpResponse {
    HttpResult result = HttpResult::NetworkError;
    NetworkFailure failure = NetworkFailure::Other;
    /// HTTP status of the reply; 0 when none came.
    long status = 0;
    /// The reply's body as received.
    std::string text;
    /// Headers of the final reply, in the order received.
    std::vector<HttpHeader> headers;
    /// Empty on success; "HTTP/1.1 500 Internal Server Error" for an HTTP error; libcurl's text otherwise.
    std::string error;

    bool ok() const { return result == HttpResult::Success; }
    bool isNetworkError() const { return result == HttpResult::NetworkError; }
    bool isHttpError() const { return result == HttpResult::HttpError; }
    /// Value of the first reply header of that name (any case), or none.
    std::optional<std::string> header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

/// Names one request; a plain value (copying it does not copy the request). Empty when default-made.
class HttpHandle {
public:
    HttpHandle() = default;
    explicit HttpHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    /// True until the request's callback has run, or it was cancelled, or its owner was destroyed.
    bool pending() const;
    /// Drops the request; its callback never runs. Harmless on an ended or empty handle.
    void cancel() const;

private:
    std::uint64_t id_ = 0;
};

class HttpAwait;

class Http {
public:
    /// Starts a request; `done` runs once, inside a later frame, unless the request is cancelled first.
    /// With an `owner`, the request is dropped (no callback) once that object is destroyed.
    static HttpHandle send(HttpRequest request, HttpCallback done, const Object* owner = nullptr);
    /// Starts a request from a routine and resumes it with the reply:
    /// `HttpResponse r = co_await Http::fetch(request);`. Stopping the routine cancels the request.
    static HttpAwait fetch(HttpRequest request);
    /// Blocks the calling thread for at most `timeoutMs` (0: no limit) for a GET of `url`.
    static HttpResponse getBlocking(const std::string& url, int timeoutMs);

    static void cancel(HttpHandle handle);
    static bool pending(HttpHandle handle);
    /// Requests that are still to call back.
    static std::size_t pendingCount();
    /// Advances every transfer and runs the callbacks of the ones that ended. The running runtime calls
    /// it after each frame's updates once a request was sent; without a runtime, call it by hand.
    /// When that runtime is destroyed, the requests still in flight are dropped without callback.
    static void poll();
};

/// The awaitable `Http::fetch` gives; the request starts when the routine awaits it.
class HttpAwait {
public:
    explicit HttpAwait(HttpRequest request);
    HttpAwait(const HttpAwait&) = delete;
    HttpAwait& operator=(const HttpAwait&) = delete;
    ~HttpAwait();

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine);
    HttpResponse await_resume();

private:
    HttpRequest request_;
    std::shared_ptr<std::optional<HttpResponse>> reply_;
    HttpHandle handle_;
};

}  // namespace engine
