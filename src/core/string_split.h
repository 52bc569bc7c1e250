// Splitting of "/"-separated ids.
#pragma once
#include <string>
#include <vector>

namespace VexaEngine::Tools {

/// "Main/Upgrade/Init" → {"Main", "Upgrade", "Init"}; empty parts are kept, as a plain split keeps them.
inline std::vector<std::string> splitJobId(const std::string& id, char sep = '/') {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = id.find(sep, start);
        out.push_back(id.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return out;
}

}  // namespace VexaEngine::Tools
