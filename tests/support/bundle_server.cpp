/*
 * Answers HTTP requests for bundles from a table of routes in memory and records what was asked.
 * One catch-all handler looks a path up when its request arrives, so a test can change an answer
 * while the server runs. The test's thread writes the routes that the server's threads read, and
 * the counts and queries go the other way, so one mutex guards all three. The data folder is
 * separate: it swaps the process-wide path and puts the old one back.
 */
#include "support/bundle_server.h"

#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/util/sha256.h"

namespace engine::testing {

// The old path is read here, before the body replaces it, so that the destructor can restore it.
DataFolder::DataFolder() : saved_(Application::persistentDataPath()) {
    Application::setPersistentDataPath(dir_.path().string());
}

DataFolder::~DataFolder() {
    // Runs before the path is restored, while it still names this test's folder.
    AssetBundle::unloadAllAssetBundles(true);
    Application::setPersistentDataPath(saved_);
}

BundleServer::BundleServer() : server_(std::make_unique<HttpServer>()) {
    base_ = server_->url("/");
    auto hang = server_->hang();
    server_->routes().Get(".*", [this, hang](const httplib::Request& req, httplib::Response& res) {
        Route route;
        bool found = false;
        {
            // The route is copied and the lock released before answering; a hanging request would
            // otherwise block the test's own calls.
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so a path answered with 404 counts too.
            ++counts_[req.path];
            std::string query;
            // Rebuilt from the parsed parameters, which are sorted by key: "?y=2&x=1" is kept as
            // "x=1&y=2".
            for (auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
            queries_[req.path] = query;
            if (auto it = routes_.find(req.path); it != routes_.end()) {
                route = it->second;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        switch (route.mode) {
            case Mode::Serve:
                res.set_content(route.bytes, route.contentType);
                return;
            case Mode::Hang:
                hang(req, res);
                return;
            case Mode::Status:
                res.status = route.status;
                res.set_content("<html>error " + std::to_string(route.status) + "</html>", "text/html");
                return;
            case Mode::Cut: {
                // Shared with the provider, which still runs after this handler has returned and
                // its route is gone.
                auto bytes = std::make_shared<std::string>(route.bytes);
                res.set_content_provider(bytes->size(), route.contentType,
                                         [bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             if (offset > 0) return false;  // drops the connection
                                             sink.write(bytes->data(), bytes->size() / 2);
                                             return true;
                                         });
                return;
            }
        }
    });
    server_->start();
}

BundleServer::~BundleServer() = default;

BundleManifest BundleServer::publish(const std::string& name, const BundleFiles& files) {
    // The manifest's hash and size describe the packed archive, its file list the unpacked sizes.
    const std::string archive = BundleArchive::write(files);
    BundleManifest m;
    m.name = name;
    m.hash = Sha256::hex(archive);
    m.size = archive.size();
    for (auto& [path, bytes] : files) m.files.push_back({path, bytes.size()});
    serve("/" + name, archive);
    serve("/" + name + ".manifest", m.toText(), "text/plain");
    return m;
}

void BundleServer::serve(const std::string& path, std::string bytes, std::string contentType) {
    std::lock_guard lock(mutex_);
    // Replaces the whole route, which also undoes an earlier answer().
    routes_[path] = Route{std::move(bytes), std::move(contentType), Mode::Serve, 200};
}

void BundleServer::answer(const std::string& path, Mode mode, int status) {
    std::lock_guard lock(mutex_);
    // Keeps the bytes already served, which Cut needs; call it after serve().
    Route& r = routes_[path];
    r.mode = mode;
    r.status = status;
}

int BundleServer::requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

std::string BundleServer::lastQuery(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = queries_.find(path);
    return it == queries_.end() ? "" : it->second;
}

void BundleServer::stop() {
    // Done without the mutex: the destructor joins the server's thread, whose handlers may want
    // it.
    server_.reset();
}

}  // namespace engine::testing
