/*
 * Connects graphs to the content reader, so that content can hold graph fields, blackboards and
 * graph owners. A codec for each graph pointer type turns JSON into a shared graph of that kind,
 * and conversions let an AnyValue be read by graphs as text or as a number.
 * registerGraphContentTypes sets all of it up once, and the helpers above serve that call.
 */
#include "engine/graph/content.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/graph/values.h"
#include "engine/serial/codec.h"

namespace engine::graph {

namespace {

template <class G>
void addGraphCodec(const char* kind) {
    serial::Codec codec;
    codec.typeName = kind;
    codec.read = [kind](serial::ReadContext& c, const serial::Json& j, void* out) {
        auto& slot = *static_cast<std::shared_ptr<G>*>(out);
        if (j.is_null()) {
            slot.reset();
            return;
        }
        std::shared_ptr<Graph> graph;
        try {
            if (j.is_string())
                graph = loadGraph(j.get<std::string>());
            else if (j.is_object())
                graph = readGraphJson(j, c.file());
            else
                c.fail("expected a graph's resource path, a graph or null, got " + j.dump());
        } catch (const serial::FieldError&) {
            // A FieldError passes through unchanged and is caught ahead of the handlers below,
            // which hand only an error's text to c.fail.
            throw;
        } catch (const ContentError& e) {
            c.fail(e.what());
        } catch (const FormatError& e) {
            c.fail(e.what());
        }
        // The slot is written only after the load and the cast, so a read that throws leaves its
        // former graph in place.
        auto typed = std::dynamic_pointer_cast<G>(graph);
        if (!typed) c.fail("graph \"" + graph->name() + "\" is not a " + kind);
        slot = std::move(typed);
    };
    serial::addCodec(typeid(std::shared_ptr<G>), std::move(codec));
}

std::optional<double> numberIn(const serial::AnyValue& v) {
    const std::string text = v.toString();
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars stops at the first character it cannot use, so the test of `end` is what refuses
    // "12s", while "12" gives 12. Empty text fails through the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return d;
}

template <class N>
void anyValueToNumber() {
    ValueTypes::addConversion(typeid(serial::AnyValue), typeid(N), [](const std::any& a) -> std::any {
        // The cast to int drops a fraction, so "2.9" becomes 2. Text that is no number gives an
        // empty any, which Blackboard::set takes as a failed conversion.
        if (auto d = numberIn(std::any_cast<const serial::AnyValue&>(a))) return static_cast<N>(*d);
        return {};
    });
}

}  // namespace

void registerGraphContentTypes() {
    static bool done = [] {
        addGraphCodec<Graph>("graph");
        addGraphCodec<FlowGraph>("flow graph");
        addGraphCodec<BehaviourTree>("behaviour tree");
        // Values of content's "any value" fields reach graphs through blackboards: they read as their text,
        // and as a number when their text is one (a level-dependent value at its current level).
        ValueTypes::addConversion<serial::AnyValue, std::string>(
            [](const serial::AnyValue& v) { return v.toString(); });
        anyValueToNumber<int>();
        anyValueToNumber<float>();
        anyValueToNumber<double>();
        serial::enumeration<DisableAction>({{"Stop", DisableAction::Stop},
                                            {"Pause", DisableAction::Pause},
                                            {"Nothing", DisableAction::Nothing}});
        serial::define<Blackboard>("engine::graph::Blackboard");
        serial::define<GraphOwner>("engine::graph::GraphOwner")
            .field("graph", &GraphOwner::asset_)
            .field("startOnEnable", &GraphOwner::startOnEnable)
            .field("disableAction", &GraphOwner::disableAction);
        // Both owners add no fields of their own and build on the definition of GraphOwner above.
        serial::define<BehaviourTreeOwner>("engine::graph::BehaviourTreeOwner").base<GraphOwner>();
        serial::define<FlowGraphOwner>("engine::graph::FlowGraphOwner").base<GraphOwner>();
        return true;
    }();
    (void)done;
}

}  // namespace engine::graph
