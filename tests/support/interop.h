// Runs the C# interop program (tests/interop/interop.cs) under mono, and small file helpers for its tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine::testing {

#if defined(KESTROVA_MONO) && defined(KESTROVA_INTEROP_EXE)
inline constexpr const char* Mono = KESTROVA_MONO;
inline constexpr const char* InteropExe = KESTROVA_INTEROP_EXE;
#else
inline constexpr const char* Mono = nullptr;
inline constexpr const char* InteropExe = nullptr;
#endif

struct InteropOutcome {
    int status = -1;
    std::string out;
};

/// Runs the C# program with `args`; its standard error goes to the test's output.
inline InteropOutcome interop(const std::string& args) {
    InteropOutcome r;
    std::string command = std::string("'") + Mono + "' '" + InteropExe + "' " + args;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace engine::testing
