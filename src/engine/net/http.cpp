/*
 * Runs HTTP requests on libcurl without blocking the frame loop. Http::send wraps each request in
 * a Transfer, gives it to the shared multi handle and returns a handle. Once per frame a runtime
 * hook calls Http::poll, which lets libcurl work, moves ended transfers from `active` to
 * `delivering` and runs their callbacks. Http::fetch builds on send for routines, while
 * getBlocking uses an easy handle of its own and waits. Cancelling, a vanished owner or the end of
 * the runtime drops a request without a callback.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/util/log.h"

namespace engine {

namespace {

// One request, from `send` until its callback has run or it was dropped.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set while the easy handle is in the multi handle
    curl_slist* headers = nullptr;
    HttpCallback done;
    RefBase owner;
    // Tells a request sent without an owner, which is never dropped for that reason, from one
    // whose owner has died.
    bool owned = false;
    // Set by finish() once `response` is complete; poll() then moves the transfer on.
    bool ended = false;
    std::string invalid;  // why the request was never sent
    std::string statusLine;
    HttpResponse response;
    // libcurl keeps the address and writes here during the transfer, so the buffer has to live as
    // long as the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // libcurl holds pointers to this object and its error buffer, so it must stay at one address;
    // the lists therefore hold unique_ptrs.
    Transfer(const Transfer&) = delete;
    // The order matters: the easy handle leaves the multi handle before it is destroyed, and the
    // header list, which libcurl does not copy, is freed last.
    ~Transfer() {
        if (multi) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    bool ownerGone() const { return owned && !owner.alive(); }
};

// Held only by the frame hook: when the runtime goes, the hook and this token go with it.
struct HookToken {
    ~HookToken();
};

struct Client {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> active;      // sent (or failed unsent), not yet ended
    std::vector<std::unique_ptr<Transfer>> delivering;  // ended; callbacks running in this poll
    std::uint64_t nextId = 1;
    // Expired when no hook was installed yet or when the runtime that held it is gone.
    std::weak_ptr<HookToken> hook;
    bool polling = false;

    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Client() {
        // Set first, because destroying a callback can destroy captures that call Http::cancel,
        // which must not reach for this client again.
        gone() = true;
        // Transfers take themselves out of the multi handle, so they go before it is cleaned up.
        active.clear();
        delivering.clear();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }
    // A plain bool has no destructor, so it can still be read after the client itself has been
    // destroyed.
    static bool& gone() {
        static bool g = false;
        return g;
    }
};

Client& client() {
    static Client c;
    return c;
}

// Dropped transfers are destroyed outside the client's lists: a callback's captures may cancel in turn.
template <class Pred>
void drop(std::vector<std::unique_ptr<Transfer>>& list, Pred pred) {
    std::vector<std::unique_ptr<Transfer>> dropped;
    for (auto& t : list)
        if (pred(*t)) dropped.push_back(std::move(t));
    // Moved-out entries are null and leave the list here, before `dropped` is destroyed at the end
    // of the function.
    std::erase(list, nullptr);
}

HookToken::~HookToken() {
    // The frame loop that would have delivered these is gone, and with it, as a rule, their owners.
    if (!Client::gone()) drop(client().active, [](const Transfer&) { return true; });
}

void ensureHook(Client& c) {
    Runtime* rt = Runtime::instance();
    // Without a runtime no hook is added; requests then wait until Http::poll is called directly
    // or a later send finds a runtime.
    if (!rt || !c.hook.expired()) return;
    auto token = std::make_shared<HookToken>();
    c.hook = token;
    // The lambda holds the only lasting strong reference, so the token dies with the hook and the
    // next send installs a new one.
    rt->addHook(FramePhase::AfterUpdate, [token] { Http::poll(); });
}

// A line break would end the header early and start another, and a zero byte would cut the line
// short at c_str().
bool breaksHeaderLine(const std::string& s) {
    return s.find_first_of("\r\n", 0) != std::string::npos || s.find('\0') != std::string::npos;
}

// Header names compare without regard to ASCII case; the hand-written folding does not depend on
// the locale.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char ch) {
                   return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
               };
               return lower(x) == lower(y);
           });
}

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Called once per chunk, so it appends. Returning any other count would make libcurl abort the
// transfer.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Transfer*>(user)->response.text.append(data, size * count);
    return size * count;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    // libcurl passes one header line per call, line end included and without a terminating zero.
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after a redirect or a "100 Continue"): only the last one's headers count.
        t.statusLine = trim(line);
        t.response.headers.clear();
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !t.response.headers.empty()) {
        // A line that starts with a blank continues the previous header's value, in the old folded
        // form.
        t.response.headers.back().value += " " + trim(line);
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        t.response.headers.push_back({trim(line.substr(0, colon)), trim(line.substr(colon + 1))});
    }
    return size * count;
}

// Fills the easy handle from the request; leaves `invalid` set when the request must not be sent.
void configure(Transfer& t, const HttpRequest& r) {
    for (const HttpHeader& h : r.headers) {
        if (h.name.empty() || h.name.find_first_of(": \t") != std::string::npos || breaksHeaderLine(h.name) ||
            breaksHeaderLine(h.value)) {
            // Returns before an easy handle exists, so `easy` is null for such a transfer and
            // finish() must look at `invalid` first.
            t.invalid = "invalid header '" + h.name + "'";
            return;
        }
        // libcurl reads "Name:" as "drop this header"; "Name;" sends it with an empty value.
        const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.invalid = "out of memory";
        return;
    }
    CURL* e = t.easy;
    // libcurl copies the URL string, so the request need not outlive this call.
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps libcurl from using signals for timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own list, so a reply cannot lead the client to another scheme such as
    // file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Zero or a negative value sets no limit on the whole transfer.
    if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets poll() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (r.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size has to be set before the copy: libcurl then takes exactly that many bytes, so a
        // body may contain zeros.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.data());
        // No form type the caller did not ask for, and no wait for "100 Continue".
        const bool typed = std::any_of(r.headers.begin(), r.headers.end(),
                                       [](const HttpHeader& h) { return sameName(h.name, "Content-Type"); });
        // A name with nothing after the colon removes the header libcurl would add by itself.
        if (!typed) t.headers = curl_slist_append(t.headers, "Content-Type:");
        t.headers = curl_slist_append(t.headers, "Expect:");
    }
    // Set once the list is complete, since the first append to an empty list changes the head
    // pointer.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

NetworkFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return NetworkFailure::Refused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetworkFailure::Unresolved;
        case CURLE_OPERATION_TIMEDOUT:
            return NetworkFailure::TimedOut;
        default:
            return NetworkFailure::Other;
    }
}

// Turns the outcome into the response. For a request that was never sent, `code` is ignored and
// the easy handle is not touched.
void finish(Transfer& t, CURLcode code) {
    t.ended = true;
    HttpResponse& r = t.response;
    if (!t.invalid.empty()) {
        r.result = HttpResult::NetworkError;
        r.failure = NetworkFailure::Other;
        r.error = t.invalid;
        return;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no reply came. A transfer that breaks off after its headers keeps the status it
    // received but still counts as a network error.
    r.status = status;
    if (code != CURLE_OK) {
        r.result = HttpResult::NetworkError;
        r.failure = failureOf(code);
        // libcurl does not fill the buffer for every error; the general text for the code stands
        // in then.
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (status >= 400) {
        r.result = HttpResult::HttpError;
        r.failure = NetworkFailure::None;
        // A 404 gives the server's own line, such as "HTTP/1.1 404 Not Found". Statuses below 400
        // count as success.
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    } else {
        r.result = HttpResult::Success;
        r.failure = NetworkFailure::None;
        r.error.clear();
    }
}

Transfer* find(std::vector<std::unique_ptr<Transfer>>& list, std::uint64_t id) {
    for (auto& t : list)
        if (t->id == id) return t.get();
    return nullptr;
}

}  // namespace

// ---- Requests --------------------------------------------------------------------------------------------

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::post(std::string url, std::string body) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    return r;
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
    // Adds without replacing, so setting the same name twice sends both.
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

HttpRequest& HttpRequest::timeout(int ms) {
    timeoutMs = ms;
    return *this;
}

// The first match wins. A header with an empty value gives an empty string, an absent one gives
// nullopt.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const HttpHeader& h : headers)
        if (sameName(h.name, name)) return h.value;
    return std::nullopt;
}

bool HttpHandle::pending() const {
    return Http::pending(*this);
}
void HttpHandle::cancel() const {
    Http::cancel(*this);
}

// ---- The client ------------------------------------------------------------------------------------------

HttpHandle Http::send(HttpRequest request, HttpCallback done, const Object* owner) {
    Client& c = client();
    auto t = std::make_unique<Transfer>();
    // Ids start at 1 and are not reused, so an old handle cannot match a newer request.
    t->id = c.nextId++;
    t->done = std::move(done);
    t->owned = owner != nullptr;
    t->owner.reset(owner);
    configure(*t, request);
    if (t->invalid.empty()) {
        if (curl_multi_add_handle(c.multi, t->easy) == CURLM_OK)
            t->multi = c.multi;
        else
            t->invalid = "the request could not be started";
    }
    const HttpHandle handle{t->id};
    c.active.push_back(std::move(t));
    ensureHook(c);
    return handle;
}

HttpAwait Http::fetch(HttpRequest request) {
    return HttpAwait{std::move(request)};
}

// Blocks the calling thread until the transfer ends; with a timeout of 0 or less there is no
// overall limit. It needs neither the frame hook nor poll().
HttpResponse Http::getBlocking(const std::string& url, int timeoutMs) {
    client();  // libcurl's global set-up
    Transfer t;
    configure(t, HttpRequest::get(url).timeout(timeoutMs));
    finish(t, t.invalid.empty() ? curl_easy_perform(t.easy) : CURLE_OK);
    return std::move(t.response);
}

void Http::cancel(HttpHandle handle) {
    if (!handle || Client::gone()) return;
    Client& c = client();
    if (Transfer* t = find(c.delivering, handle.id())) {
        // The entry itself stays, because poll() may be walking this list by index.
        t->done = nullptr;  // ended this frame; its turn to be called back has not come yet
        return;
    }
    // Destroying an active transfer takes it out of the multi handle and so stops it. An unknown
    // id changes nothing.
    drop(c.active, [&](const Transfer& t) { return t.id == handle.id(); });
}

bool Http::pending(HttpHandle handle) {
    if (!handle || Client::gone()) return false;
    Client& c = client();
    // An ended request still counts until its callback is taken. poll() empties `done` before the
    // call, so inside its own callback a request is no longer pending.
    if (Transfer* t = find(c.delivering, handle.id())) return t->done && !t->ownerGone();
    const Transfer* t = find(c.active, handle.id());
    return t && !t->ownerGone();
}

std::size_t Http::pendingCount() {
    if (Client::gone()) return 0;
    Client& c = client();
    std::size_t n = 0;
    for (auto& t : c.active) n += !t->ownerGone();
    for (auto& t : c.delivering) n += t->done && !t->ownerGone();
    return n;
}

void Http::poll() {
    Client& c = client();
    if (c.polling || c.active.empty()) return;  // a callback that polls again waits for the next frame
    c.polling = true;

    // Done before libcurl works, so no more effort goes into requests nobody waits for.
    drop(c.active, [](const Transfer& t) { return t.ownerGone(); });
    int running = 0;
    // Does what can be done now and returns without waiting for the network.
    curl_multi_perform(c.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(c.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finish(*t, msg->data.result);
    }
    // These never entered the multi handle, so no message will ever announce their end.
    for (auto& t : c.active)
        if (!t->ended && !t->invalid.empty()) finish(*t, CURLE_OK);
    // Both lists keep their order, so requests that end in the same poll are answered in the order
    // they were sent.
    for (auto& t : c.active)
        if (t->ended) c.delivering.push_back(std::move(t));
    std::erase(c.active, nullptr);

    // Callbacks may send, cancel and poll; the list they can reach is `delivering`, walked by index.
    for (std::size_t i = 0; i < c.delivering.size(); ++i) {
        Transfer& t = *c.delivering[i];
        if (t.multi) {
            // Clearing `multi` as well keeps the destructor from removing the handle a second
            // time.
            curl_multi_remove_handle(t.multi, t.easy);
            t.multi = nullptr;
        }
        if (!t.done || t.ownerGone()) continue;
        // Moved to a local, so a callback that cancels its own request does not destroy the
        // function that is running.
        HttpCallback done = std::move(t.done);
        t.done = nullptr;
        // One failing callback must not keep the rest from being delivered or leave `polling` set.
        try {
            done(t.response);
        } catch (const std::exception& e) {
            Log::error(std::string("HTTP callback failed: ") + e.what());
        } catch (...) {
            Log::error("HTTP callback failed");
        }
    }
    // The finished transfers die at the end of the function, when the list is empty and `polling`
    // is false, so captures destroyed with them may call back into the client.
    auto delivered = std::move(c.delivering);
    c.delivering.clear();
    c.polling = false;
}

// ---- Routines --------------------------------------------------------------------------------------------

HttpAwait::HttpAwait(HttpRequest request)
    : request_(std::move(request)), reply_(std::make_shared<std::optional<HttpResponse>>()) {}

// A routine destroyed while it waits drops its request here; after a delivered reply the id is no
// longer found and nothing happens.
HttpAwait::~HttpAwait() {
    handle_.cancel();
}

void HttpAwait::await_suspend(Routine::Handle routine) {
    // The callback shares the reply slot instead of pointing at this object, so it stays valid if
    // the awaiter goes first. The request is moved out, so an HttpAwait can be awaited once.
    handle_ = Http::send(std::move(request_), [reply = reply_](const HttpResponse& r) { *reply = r; });
    // The routine resumes through the ordinary Until wait once the slot is filled, not from inside
    // the HTTP callback.
    Wait until{WaitKind::Until, 0, [reply = reply_] { return reply->has_value(); }};
    until.await_suspend(routine);
}

HttpResponse HttpAwait::await_resume() {
    // An empty slot means the routine resumed without a reply; it gets a response with an error
    // text instead.
    if (*reply_) return std::move(**reply_);
    HttpResponse dropped;
    dropped.error = "the request was dropped";
    return dropped;
}

}  // namespace engine
