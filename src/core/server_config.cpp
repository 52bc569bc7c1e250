/*
 * Joins base address and path, working on a copy so that the configured value stays unchanged.
 */
#include "core/server_config.h"

std::string ServerConfig::gameServerUrl(std::string_view path) {
    if (gameServer.empty()) return {};
    std::string url = gameServer;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!path.starts_with('/')) url += '/';
    url += path;
    return url;
}
