/*
 * Implements flow nodes that choose where a flow goes next: a random choice, a counted loop, and
 * switches on a number, a text or a tag. registerPorts creates a node's ports and keeps handles to
 * them; the lambdas on the inputs later read values and call outputs when a flow arrives. The
 * switches make one output per entry of a registered field, so that field must be filled before
 * the ports are made.
 */
#include "engine/graph/control_nodes.h"

#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "engine/util/random.h"

namespace engine::graph {
namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a to z are folded, whatever the locale: "Go" equals "GO", while accented letters
        // must match byte for byte.
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

std::unordered_map<std::type_index, std::type_index>& extractors() {
    static std::unordered_map<std::type_index, std::type_index> map;
    return map;
}
}  // namespace

void Chance::registerPorts() {
    success_ = addFlowOutput({"Success", "Out"});
    failure_ = addFlowOutput("Failure");
    percentage_ = addValueInput<float>("Percentage");
    min_ = addValueInput<float>("Min", 0.0f);
    max_ = addValueInput<float>("Max", 1.0f);
    addFlowInput("In", [this](Flow f) {
        // Percentage is on the scale of Min to Max, not out of a hundred. With the default range
        // of 0 to 1, a Percentage of 0.25 succeeds on draws up to 0.25; with Max at 100 it takes
        // 25 for the same chance.
        float v = Random::range(min_.value(), max_.value());
        (v <= percentage_.value() ? success_ : failure_).call(f);
    });
}

void ForLoop::registerPorts() {
    first_ = addValueInput<int>("First");
    last_ = addValueInput<int>({"Last", "Loops"});
    step_ = addValueInput<int>("Step", 1);
    addValueOutput<int>("Index", [this] { return current_; });
    do_ = addFlowOutput("Do");
    done_ = addFlowOutput("Done");
    addFlowInput("In", [this](Flow f) { run(std::move(f)); });
    addFlowInput("Break", [this](Flow) { broken_ = true; });
}

void ForLoop::run(Flow flow) {
    current_ = 0;
    broken_ = false;
    // The break block is closed again before Done is called, so it covers only the passes of the
    // loop.
    flow.beginBreakBlock([this] { broken_ = true; });
    // |INT_MIN| has no int: such a step is as large as any.
    const int given = step_.value();
    // The sign is dropped and 0 becomes 1, so the loop moves on with each pass: -2 counts as 2.
    // Direction comes from `reverse` alone.
    const long long step = std::max(std::llabs(static_cast<long long>(given)), 1LL);
    if (!reverse) {
        // Last is exclusive and is read again before each pass, so the body can move it. First 0,
        // Last 4 and step 2 give 0, 2. A break takes effect once the current Do call returns.
        for (long long i = first_.value(); i < last_.value() && !broken_; i += step) {
            current_ = static_cast<int>(i);
            do_.call(flow);
            if (i + step > INT_MAX) break;
        }
    } else {
        // Counting down starts one below Last and may reach First, so the same inputs give 3, 1.
        // Here First is the bound that is read again.
        for (long long i = static_cast<long long>(last_.value()) - 1; i >= first_.value() && !broken_;
             i -= step) {
            current_ = static_cast<int>(i);
            do_.call(flow);
            if (i - step < INT_MIN) break;
        }
    }
    flow.endBreakBlock();
    // Done is called after a break as well, and Index still gives the last value reached.
    done_.call(flow);
}

void SwitchIntCustom::registerPorts() {
    value_ = addValueInput<int>({"Value", "Index"});
    cases_.clear();
    for (std::size_t i = 0; i < intCases.size(); ++i)
        cases_.push_back(addFlowOutput({std::to_string(intCases[i]), std::to_string(i)}));
    default_ = addFlowOutput("Default");
    addFlowInput("In", [this](Flow f) {
        const int v = value_.value();
        bool matched = false;
        // The field and the outputs are separate lists, so both sizes bound the loop. It does not
        // stop at a match: with 5 listed twice, a value of 5 calls both outputs.
        for (std::size_t i = 0; i < intCases.size() && i < cases_.size(); ++i) {
            if (intCases[i] != v) continue;
            matched = true;
            cases_[i].call(f);
        }
        if (!matched) default_.call(f);
    });
}

void SwitchString::registerPorts() {
    value_ = addValueInput<std::any>("Value");
    cases_.clear();
    for (std::size_t i = 0; i < comparisonOutputs.size(); ++i)
        cases_.push_back(addFlowOutput({"\"" + comparisonOutputs[i] + "\"", std::to_string(i)}));
    default_ = addFlowOutput("Default");
    addFlowInput("In", [this](Flow f) {
        std::any raw = value_.value();
        std::optional<std::string> v;
        // A none value, or one that does not convert to text, leaves `v` empty and so leads to
        // Default.
        if (!isNoneAny(raw)) v = valueAs<std::string>(raw);
        bool matched = false;
        if (v) {
            for (std::size_t i = 0; i < comparisonOutputs.size() && i < cases_.size(); ++i) {
                if (!equalsIgnoringCase(comparisonOutputs[i], *v)) continue;
                matched = true;
                cases_[i].call(f);
            }
        }
        if (!matched) default_.call(f);
    });
}

void SwitchTag::registerPorts() {
    value_ = addValueInput<Ref<SceneObject>>("Value");
    cases_.clear();
    for (std::size_t i = 0; i < _tagNames.size(); ++i)
        cases_.push_back(addFlowOutput({_tagNames[i], std::to_string(i)}));
    addFlowInput("In", [this](Flow f) {
        Ref<SceneObject> o = value_.value();
        // There is no Default output here: the flow ends when the object is missing or its tag is
        // not listed.
        if (!o) return;
        for (std::size_t i = 0; i < _tagNames.size() && i < cases_.size(); ++i)
            if (_tagNames[i] == o->tag()) cases_[i].call(f);
    });
}

const ElementType* ExtractorNode::GetExtractorType(std::type_index valueType) {
    auto it = extractors().find(valueType);
    // Two lookups are chained, from value type to node type and from there to the registered
    // element; an unmapped value type gives null.
    return it == extractors().end() ? nullptr : findElementType(it->second);
}

void ExtractorNode::mapExtractor(std::type_index valueType, std::type_index nodeType) {
    extractors().insert_or_assign(valueType, nodeType);
}

void registerControlNodes() {
    static bool done = [] {
        registerType<Chance>("Chance");
        registerType<ForLoop>("ForLoop").field("reverse", &ForLoop::reverse);
        registerType<SwitchIntCustom>("SwitchIntCustom").field("intCases", &SwitchIntCustom::intCases);
        registerType<SwitchString>("SwitchString")
            .field("comparisonOutputs", &SwitchString::comparisonOutputs);
        registerType<SwitchTag>("SwitchTag").field("_tagNames", &SwitchTag::_tagNames);
        return true;
    }();
    (void)done;
}

}  // namespace engine::graph
