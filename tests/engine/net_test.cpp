/*
 * Exercises the Http client against a local httplib server that answers on its own thread. Routes
 * are registered before the server starts; a test then sends a request and steps a World until the
 * reply has been delivered, since callbacks arrive during steps and not inside send. Seen holds
 * what the server received and Reply what the client got back, while Fetcher covers awaiting from
 * a routine and owning a request. The last test uses the blocking call, which needs no World.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "engine/net/http.h"
#include "engine/runtime/runtime.h"
#include "support/http_server.h"
#include "support/world.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// What the server saw of the last request; written on the server's thread.
struct Seen {
    std::mutex mutex;
    int count = 0;
    std::string method, body;
    httplib::Headers headers;

    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        ++count;
        method = req.method;
        body = req.body;
        headers = req.headers;
    }
    // Collects the values of one header name, so a repeated header gives several entries and an
    // absent one gives an empty vector. The result is a copy, usable after the lock is released.
    std::vector<std::string> values(const std::string& name) {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (auto [it, end] = headers.equal_range(name); it != end; ++it) out.push_back(it->second);
        return out;
    }
    int requests() {
        std::lock_guard lock(mutex);
        return count;
    }
};

// Records how a request ended. The starting values, no response, frame -1 and zero calls, mean
// that nothing has been delivered yet.
struct Reply {
    std::optional<HttpResponse> response;
    std::int64_t frame = -1;
    int calls = 0;
    // The returned callback holds a pointer to this Reply, so the Reply must stay where it is and
    // outlive the request. The response is copied because the callback only receives a reference.
    // Runtime::get() is read on delivery, so a runtime has to exist at that moment.
    HttpCallback callback() {
        return [this](const HttpResponse& r) {
            response = r;
            frame = Runtime::get().frameCount();
            ++calls;
        };
    }
};

// The routine takes its request by value, so the request lives in the coroutine frame and not in
// the caller's temporary. The response stays empty until the awaited fetch resumes, which lets a
// test poll has_value().
struct Fetcher : Component {
    std::optional<HttpResponse> response;
    Routine run(HttpRequest request) { response = co_await Http::fetch(std::move(request)); }
};

}  // namespace

TEST(Http, GetSendsHeadersInOrderAndReturnsStatusTextAndHeaders) {
    Seen seen;
    Reply reply;
    engine::testing::HttpServer server;
    server.routes().Get("/hello", [&](const httplib::Request& req, httplib::Response& res) {
        seen.record(req);
        res.set_header("X-Reply", "yes");
        res.set_header("Date", "Sun, 05 Jul 2020 10:20:30 GMT");
        res.set_content("hello, world", "text/plain");
    });
    server.start();
    engine::testing::World world;

    // X-Step is set three times with other headers in between: repeated names must all be sent, in
    // the order they were added, rather than the last one replacing the others.
    HttpHandle handle = Http::send(HttpRequest::get(server.url("/hello"))
                                       .header("X-Step", "one")
                                       .header("X-Game", "kestrova")
                                       .header("X-Step", "two")
                                       .header("Connection", "close")
                                       .header("X-Step", "three")
                                       .timeout(2000),
                                   reply.callback());
    EXPECT_TRUE(handle.pending());
    EXPECT_EQ(reply.calls, 0);  // never called back from inside `send`
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return reply.calls > 0; }));

    const HttpResponse& r = *reply.response;
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.failure, NetworkFailure::None);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text, "hello, world");
    EXPECT_EQ(r.error, "");
    // Asked for in lower case although the server set "X-Reply": header names are matched without
    // regard to case.
    EXPECT_EQ(r.header("x-reply"), "yes");
    EXPECT_EQ(r.header("Date"), "Sun, 05 Jul 2020 10:20:30 GMT");
    EXPECT_EQ(r.header("Content-Type"), "text/plain");
    EXPECT_EQ(r.header("X-Missing"), std::nullopt);
    // The frame has left its initial -1 and is above 0, so the callback ran once frames had begun
    // to advance.
    EXPECT_GT(reply.frame, 0);
    EXPECT_FALSE(handle.pending());
    EXPECT_EQ(Http::pendingCount(), 0u);

    EXPECT_EQ(seen.values("X-Step"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(seen.values("X-Game"), (std::vector<std::string>{"kestrova"}));
    EXPECT_EQ(seen.method, "GET");
}

TEST(Http, PostSendsTheBodyAndOnlyTheContentTypeAskedFor) {
    struct Case {
        std::string body;
        std::optional<std::string> contentType;
    };
    // The cases pair empty, short and long bodies with a content type or none. The oddly spelled
    // type has to reach the server unchanged, so correcting it would drop the check that the text
    // is passed on as given.
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"", "applicatopn/json"},
        {"score=12&name=Ana", "text/plain"},
        {std::string(4000, 'x'),
         std::nullopt},  // long enough that libcurl would otherwise ask for "100 Continue"
    };
    Seen seen;
    engine::testing::HttpServer server;
    server.routes().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        seen.record(req);
        res.set_content(req.body, "text/plain");
    });
    server.start();
    engine::testing::World world;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20) + " / " + c.contentType.value_or("none"));
        // A fresh Reply for each case starts calls at 0 again; a shared one would end the wait
        // below at once with the previous case's response.
        Reply reply;
        HttpRequest request = HttpRequest::post(server.url("/echo"), c.body).timeout(2000);
        if (c.contentType) request.header("Content-Type", *c.contentType);
        Http::send(std::move(request), reply.callback());
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return reply.calls > 0; }));
        EXPECT_TRUE(reply.response->ok());
        EXPECT_EQ(reply.response->text, c.body);
        EXPECT_EQ(seen.method, "POST");
        // The length is sent even for an empty body, as "0"; "score=12&name=Ana" gives "17".
        EXPECT_EQ(seen.values("Content-Length"), std::vector<std::string>{std::to_string(c.body.size())});
        // When no type was asked for, none may arrive. libcurl adds a form type to a POST by
        // default, so the client has to suppress it.
        EXPECT_EQ(seen.values("Content-Type"),
                  c.contentType ? std::vector<std::string>{*c.contentType} : std::vector<std::string>{});
        EXPECT_TRUE(seen.values("Expect").empty());
    }
}

TEST(Http, AnErrorStatusIsAnHttpErrorWithItsReplyNotANetworkError) {
    Reply reply;
    engine::testing::HttpServer server;
    server.routes().Post("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\":1}", "application/json");
    });
    server.start();
    engine::testing::World world;

    Http::send(HttpRequest::post(server.url("/fail")).timeout(2000), reply.callback());
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return reply.calls > 0; }));
    const HttpResponse& r = *reply.response;
    // The exchange itself worked, so failure stays None, and status and body remain readable; only
    // result marks the error.
    EXPECT_EQ(r.result, HttpResult::HttpError);
    EXPECT_TRUE(r.isHttpError());
    EXPECT_FALSE(r.isNetworkError());
    EXPECT_EQ(r.failure, NetworkFailure::None);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text, "{\"error\":1}");
    // For an HTTP error the error text is the reply's status line.
    EXPECT_EQ(r.error, "HTTP/1.1 500 Internal Server Error");
}

TEST(Http, NetworkFailuresAreToldApart) {
    engine::testing::HttpServer server;
    server.routes().Get("/hang", server.hang());
    server.start();
    const std::string refused = "http://127.0.0.1:" + std::to_string(engine::testing::refusedPort()) + "/";
    struct Case {
        std::string name;
        HttpRequest request;
        NetworkFailure failure;
    };
    // Each case must end as a NetworkError, with failure telling them apart. The last two share
    // Other: a URL that is not HTTP, and a header value containing a line break.
    const std::vector<Case> cases = {
        {"never answers", HttpRequest::get(server.url("/hang")).timeout(150), NetworkFailure::TimedOut},
        {"refused", HttpRequest::get(refused).timeout(2000), NetworkFailure::Refused},
        {"not http", HttpRequest::get("file:///etc/passwd"), NetworkFailure::Other},
        {"header with a line break", HttpRequest::get(server.url("/hang")).header("X-Evil", "a\r\nHost: b"),
         NetworkFailure::Other},
    };
    engine::testing::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        const auto begin = std::chrono::steady_clock::now();
        // The cases are const, so the request is copied into send.
        Http::send(c.request, reply.callback());
        ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return reply.calls > 0; }));
        const HttpResponse& r = *reply.response;
        EXPECT_EQ(r.result, HttpResult::NetworkError);
        EXPECT_TRUE(r.isNetworkError());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_FALSE(r.error.empty());
        // Only the timeout case has a least duration: the limit is 150 ms, and 140 ms leaves some
        // room for timer granularity.
        if (c.failure == NetworkFailure::TimedOut) {
            EXPECT_GE(std::chrono::steady_clock::now() - begin, 140ms);
        }
    }
}

TEST(Http, ACancelledRequestNeverCallsBack) {
    Reply reply;
    engine::testing::HttpServer server;
    server.routes().Get("/hang", server.hang());
    server.start();
    engine::testing::World world;

    // The timeout is deliberately shorter than the 250 ms of stepping further down. Without the
    // cancel, the request would time out within that loop and call back with a failure.
    HttpHandle handle = Http::send(HttpRequest::get(server.url("/hang")).timeout(100), reply.callback());
    world.step();
    handle.cancel();
    EXPECT_FALSE(handle.pending());
    // The cancel takes effect at once; no further step is needed before the count drops.
    EXPECT_EQ(Http::pendingCount(), 0u);
    const auto end = std::chrono::steady_clock::now() + 250ms;
    while (std::chrono::steady_clock::now() < end) world.step();
    EXPECT_EQ(reply.calls, 0);
    handle.cancel();  // again, and on an ended request: harmless
    // A default-constructed handle refers to no request, and cancelling it is allowed too.
    HttpHandle{}.cancel();
}

TEST(Http, ARequestWhoseOwnerIsDestroyedNeverCallsBack) {
    Reply kept, dropped;
    engine::testing::HttpServer server;
    server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // The delay keeps both requests unanswered while the owner is destroyed and the world is
        // stepped.
        std::this_thread::sleep_for(50ms);
        res.set_content("late", "text/plain");
    });
    server.start();
    engine::testing::World world;
    auto& owner = world.add<Fetcher>("Owner");
    auto& other = world.add<Fetcher>("Other");

    // The third argument ties a request to a component. Both requests are alike except for their
    // owner, so any difference in outcome comes from the destruction.
    Http::send(HttpRequest::get(server.url("/slow")).timeout(2000), dropped.callback(), &owner);
    Http::send(HttpRequest::get(server.url("/slow")).timeout(2000), kept.callback(), &other);
    Object::destroy(&owner.sceneObject());
    world.step();
    EXPECT_EQ(Http::pendingCount(), 1u);  // the orphan no longer counts once its owner is gone
    // Waiting for the second reply also gives the first, sent earlier to the same route, time in
    // which a stray callback would show up.
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return kept.calls > 0; }));
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(kept.response->text, "late");
}

TEST(Http, ARoutineAwaitsTheReplyAndStoppingItCancelsTheRequest) {
    engine::testing::HttpServer server;
    server.routes().Get("/time", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("12:00", "text/plain");
    });
    server.routes().Get("/hang", server.hang());
    server.start();
    engine::testing::World world;

    auto& fetcher = world.add<Fetcher>();
    fetcher.startRoutine(fetcher.run(HttpRequest::get(server.url("/time")).timeout(2000)));
    // The count is 1 before any step, so startRoutine runs the routine up to its co_await
    // immediately.
    EXPECT_EQ(Http::pendingCount(), 1u);
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return fetcher.response.has_value(); }));
    EXPECT_EQ(fetcher.response->text, "12:00");
    // Once the reply has resumed it, the routine runs to its end and is no longer counted.
    EXPECT_EQ(world.runtime().routineCount(), 0u);

    auto& waiting = world.add<Fetcher>();
    // The 5000 ms limit is far longer than the few steps that follow, so the count can only fall
    // to 0 through the destruction, not through a timeout.
    waiting.startRoutine(waiting.run(HttpRequest::get(server.url("/hang")).timeout(5000)));
    world.step();
    EXPECT_EQ(Http::pendingCount(), 1u);
    Object::destroy(&waiting.sceneObject());
    world.step(1.0f / 60, 2);
    EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST(Http, CallbacksMaySendFurtherRequests) {
    engine::testing::HttpServer server;
    server.routes().Get("/n", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("i"), "text/plain");
    });
    server.start();
    engine::testing::World world;

    std::vector<std::string> got;
    // A std::function is used because the lambda has to name itself. The inner callback copies i,
    // as that parameter is gone by the time the reply comes, but refers to next and got, which
    // must therefore outlive the chain. From next(1) the replies "1", "2" and "3" each arrive
    // before the next request is sent, and i = 3 sends no more.
    std::function<void(int)> next = [&](int i) {
        Http::send(HttpRequest::get(server.url("/n?i=" + std::to_string(i))).timeout(2000),
                   [&, i](const HttpResponse& r) {
                       got.push_back(r.text);
                       if (i < 3) next(i + 1);
                   });
    };
    next(1);
    ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Http, RuntimesMadeOneAfterAnotherEachAdvanceTheirRequests) {
    engine::testing::HttpServer server;
    server.routes().Get(
        "/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.routes().Get("/hang", server.hang());
    server.start();

    // Repeating the round shows that the client still works after a runtime has been destroyed
    // with a request in flight.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Both are declared outside the inner block so that orphan still exists while the World is
        // torn down and can be checked afterwards.
        Reply reply, orphan;
        {
            engine::testing::World world;
            Http::send(HttpRequest::get(server.url("/ok")).timeout(2000), reply.callback());
            ASSERT_TRUE(engine::testing::stepUntil(world, [&] { return reply.calls > 0; }));
            EXPECT_EQ(reply.response->text, "ok");
            // Left unanswered on purpose, so that it is still pending when the World goes out of
            // scope.
            Http::send(HttpRequest::get(server.url("/hang")).timeout(5000), orphan.callback());
            world.step();
        }
        // The runtime that would have delivered it is gone: the request went with it.
        EXPECT_EQ(Http::pendingCount(), 0u);
        EXPECT_EQ(orphan.calls, 0);
    }
}

TEST(Http, BlockingGetWaitsInPlaceWithinItsLimit) {
    engine::testing::HttpServer server;
    server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Mon, 06 Jul 2020 00:00:01 GMT");
        res.set_content("home", "text/html");
    });
    server.routes().Get("/hang", server.hang());
    server.start();

    // No World exists in this test: the call returns the response directly, without callbacks or
    // steps.
    HttpResponse home = Http::getBlocking(server.url("/"), 2000);
    EXPECT_TRUE(home.ok());
    EXPECT_EQ(home.text, "home");
    EXPECT_EQ(home.header("date"), "Mon, 06 Jul 2020 00:00:01 GMT");

    const auto begin = std::chrono::steady_clock::now();
    HttpResponse hung = Http::getBlocking(server.url("/hang"), 150);
    EXPECT_EQ(hung.failure, NetworkFailure::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 140ms);
    // The upper bound shows that the 150 ms limit ended the wait; it is generous so that a slow
    // machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);

    HttpResponse refused =
        Http::getBlocking("http://127.0.0.1:" + std::to_string(engine::testing::refusedPort()) + "/", 2000);
    EXPECT_EQ(refused.failure, NetworkFailure::Refused);
}
