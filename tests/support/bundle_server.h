// A content server for bundle tests: a real HTTP server on 127.0.0.1 that serves packed bundles and their
// manifests, counts what it is asked, and can answer badly (hang, cut the connection, an error status);
// and a fresh persistent data folder (preferences and the bundle cache) for one test.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/bundle_format.h"
#include "support/http_server.h"
#include "support/world.h"

namespace engine::testing {

/// Points the persistent data folder at a fresh temporary folder; unloads every bundle at the end.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string saved_;
};

using BundleFiles = std::vector<std::pair<std::string, std::string>>;

class BundleServer {
public:
    /// How a path is answered.
    enum class Mode { Serve, Hang, Cut, Status };

    BundleServer();
    ~BundleServer();

    /// Packs `files` (in this order) as the bundle `name`, served at "/name" and "/name.manifest" (in place
    /// of an earlier version). Returns its manifest.
    BundleManifest publish(const std::string& name, const BundleFiles& files);
    /// Serves `bytes` at `path` ("/x").
    void serve(const std::string& path, std::string bytes,
               std::string contentType = "application/octet-stream");
    /// `Hang`: never answers; `Cut`: sends half of what is served and drops the connection; `Status`: answers
    /// `status` with a short page.
    void answer(const std::string& path, Mode mode, int status = 500);
    /// Requests that reached `path` (the query left aside).
    int requests(const std::string& path);
    /// The query of the last request for `path`, "" when none.
    std::string lastQuery(const std::string& path);
    /// "http://127.0.0.1:PORT/"; the bundle addresses are this plus their names.
    std::string base() const { return base_; }
    /// Stops serving: from now on connections to the address are refused.
    void stop();

private:
    struct Route {
        std::string bytes;
        std::string contentType;
        Mode mode = Mode::Serve;
        int status = 200;
    };
    std::unique_ptr<HttpServer> server_;
    std::string base_;
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> queries_;
};

}  // namespace engine::testing
