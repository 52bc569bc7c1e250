/*
 * Turns the command line, without the program name, into options and runs the game, returning 2
 * for rejected arguments and 1 for a caught exception.
 */
#include <cstdio>
#include <exception>

#include "app/launch.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = VexaEngine::App::parseArguments(args, error);
    if (!options) {
        std::fprintf(stderr, "kestrova: %s\n", error.c_str());
        return 2;
    }
    try {
        return VexaEngine::App::runGame(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrova: %s\n", e.what());
        return 1;
    }
}
