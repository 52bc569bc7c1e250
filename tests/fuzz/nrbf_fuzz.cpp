// libFuzzer target for the MS-NRBF reader and the formatter that maps its records onto objects.
// Every input either reads or is a FormatError; what reads writes back to a stream that reads again and
// rewrites to the same bytes.
#include <cstdlib>

#include "engine/serial/formatter.h"
#include "engine/serial/nrbf.h"
#include "support/serial_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (Sample::registerTypes(), true);
    (void)ready;
    std::span<const std::uint8_t> bytes(data, size);
    try {
        engine::NrbfDocument doc = engine::readNrbf(bytes, "fuzz");
        std::vector<std::uint8_t> once = engine::writeNrbf(doc);
        std::vector<std::uint8_t> twice = engine::writeNrbf(engine::readNrbf(once, "rewritten"));
        std::vector<std::uint8_t> thrice = engine::writeNrbf(engine::readNrbf(twice, "rewritten twice"));
        if (twice != thrice) std::abort();
    } catch (const engine::FormatError&) {
    }
    try {
        engine::BinaryFormatter f;
        f.surrogateSelector = &Sample::selector();
        if (auto record = f.deserialize<Sample::Record>(bytes, "fuzz")) {
            std::vector<std::uint8_t> out = f.serialize(record);
            auto again = f.deserialize<Sample::Record>(out, "rewritten");
            if (!again || f.serialize(again) != out) std::abort();
        }
    } catch (const engine::FormatError&) {
    }
    return 0;
}
