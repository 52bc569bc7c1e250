#include "engine/graph/content.h"

#include <memory>
#include <string>

#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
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
            throw;
        } catch (const ContentError& e) {
            c.fail(e.what());
        } catch (const FormatError& e) {
            c.fail(e.what());
        }
        auto typed = std::dynamic_pointer_cast<G>(graph);
        if (!typed) c.fail("graph \"" + graph->name() + "\" is not a " + kind);
        slot = std::move(typed);
    };
    serial::addCodec(typeid(std::shared_ptr<G>), std::move(codec));
}

}  // namespace

void registerGraphContentTypes() {
    static bool done = [] {
        addGraphCodec<Graph>("graph");
        addGraphCodec<FlowGraph>("flow graph");
        addGraphCodec<BehaviourTree>("behaviour tree");
        serial::enumeration<DisableAction>(
            {{"Stop", DisableAction::Stop}, {"Pause", DisableAction::Pause}, {"Nothing", DisableAction::Nothing}});
        serial::define<Blackboard>("engine::graph::Blackboard");
        serial::define<GraphOwner>("engine::graph::GraphOwner")
            .field("graph", &GraphOwner::asset_)
            .field("startOnEnable", &GraphOwner::startOnEnable)
            .field("disableAction", &GraphOwner::disableAction);
        serial::define<BehaviourTreeOwner>("engine::graph::BehaviourTreeOwner").base<GraphOwner>();
        serial::define<FlowGraphOwner>("engine::graph::FlowGraphOwner").base<GraphOwner>();
        return true;
    }();
    (void)done;
}

}  // namespace engine::graph
