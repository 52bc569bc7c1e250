// Skeleton files: the JSON form described at SkeletonData::load.
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/errors.h"

namespace engine {
namespace {
using nlohmann::json;

// Typed access to JSON fields. A missing key gives a fallback, while a key that is present with
// the wrong type throws a ContentError made from the file and `where`, so a mistake in content
// never passes as a default. `where` serves only the message and has no part in the lookup.
struct Reader {
    std::string file;

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw ContentError(file + ": " + where + ": " + what);
    }
    // An explicit null counts as present and fails the type check; only leaving the key out gives
    // the fallback.
    float number(const json& j, const char* key, float fallback, const std::string& where) const {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_number()) fail(where + "." + key, "needs a number");
        return j[key].get<float>();
    }
    // Unless `required` is set, a missing key and an empty text look the same to the caller.
    std::string text(const json& j, const char* key, const std::string& where, bool required = false) const {
        if (!j.contains(key)) {
            if (required) fail(where + "." + key, "missing");
            return {};
        }
        if (!j[key].is_string()) fail(where + "." + key, "needs a text");
        return j[key].get<std::string>();
    }
    Color color(const json& j, const char* key, const std::string& where) const {
        std::string s = text(j, key, where);
        if (s.empty()) return Color::white();
        // The leading # is optional. "#FF8000" becomes "FF8000", whose pairs at 0, 2 and 4 give 1,
        // 128/255 (about 0.5) and 0, with alpha 1 because there is no fourth pair.
        if (s[0] == '#') s.erase(0, 1);
        if ((s.size() != 6 && s.size() != 8) ||
            s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(where + "." + key, "needs a colour such as \"#FFFFFF\"");
        // std::stoi throws on text that is not a number, so the digit check above has to come
        // first.
        auto byte = [&](std::size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255;
        };
        return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    }
    const json& object(const json& j, const char* key, const std::string& where) const {
        // Static because a reference is returned: a local empty object would be gone by the time
        // the caller iterates over it.
        static const json empty = json::object();
        if (!j.contains(key)) return empty;
        if (!j[key].is_object()) fail(where + "." + key, "needs an object");
        return j[key];
    }
    const json& list(const json& j, const char* key, const std::string& where) const {
        static const json empty = json::array();
        if (!j.contains(key)) return empty;
        if (!j[key].is_array()) fail(where + "." + key, "needs a list");
        return j[key];
    }
};
}  // namespace

// Sections are read in order of dependence: bones, then slots that name bones, then skins and
// animations that name slots, bones and events. Names become indices by searching what `data`
// holds so far, so moving a section up would make its lookups fail.
std::shared_ptr<SkeletonData> SkeletonData::load(const std::filesystem::path& path) {
    Reader in{path.string()};
    std::ifstream stream(path);
    if (!stream) throw ContentError(in.file + ": no such skeleton file");
    json doc;
    try {
        doc = json::parse(stream);
    } catch (const json::exception& e) {
        throw ContentError(in.file + ": not valid JSON (" + e.what() + ")");
    }
    if (!doc.is_object()) throw ContentError(in.file + ": a skeleton must be a JSON object");
    auto data = std::make_shared<SkeletonData>();
    // Read before everything else because bone positions, attachment placement and translate keys
    // are all multiplied by it: 50 pixels at 0.01 is 0.5 world units.
    const float scale = in.number(doc, "scale", 0.01f, "scale");
    std::shared_ptr<SpriteAtlas> atlas;
    // The atlas is optional, but without one every skin attachment fails at its sprite lookup
    // below.
    if (std::string a = in.text(doc, "atlas", "atlas"); !a.empty()) {
        atlas = loadUiAtlas(a);
        if (!atlas) in.fail("atlas", "no atlas at '" + a + "'");
        data->texture = atlas->texture();
    }
    const json& bones = in.list(doc, "bones", "bones");
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const std::string where = "bones[" + std::to_string(i) + "]";
        const json& b = bones[i];
        if (!b.is_object()) in.fail(where, "needs an object");
        SkeletonBoneData bone;
        bone.name = in.text(b, "name", where, true);
        if (std::string parent = in.text(b, "parent", where); !parent.empty()) {
            // Only bones already pushed can be found, so a bone naming itself or a later one fails
            // here. That keeps every parent index below its child's, rules out cycles and lets the
            // maps be worked out in one forward pass.
            bone.parent = data->findBone(parent);
            if (bone.parent < 0) in.fail(where + ".parent", "no earlier bone '" + parent + "'");
        }
        // Only positions are lengths in pixels; rotation and the two scale factors are taken as
        // written.
        bone.x = in.number(b, "x", 0, where) * scale, bone.y = in.number(b, "y", 0, where) * scale;
        bone.rotation = in.number(b, "rotation", 0, where);
        bone.scaleX = in.number(b, "scaleX", 1, where), bone.scaleY = in.number(b, "scaleY", 1, where);
        data->bones.push_back(bone);
    }
    const json& slots = in.list(doc, "slots", "slots");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string where = "slots[" + std::to_string(i) + "]";
        const json& s = slots[i];
        if (!s.is_object()) in.fail(where, "needs an object");
        SkeletonSlotData slot;
        slot.name = in.text(s, "name", where, true);
        std::string bone = in.text(s, "bone", where, true);
        slot.bone = data->findBone(bone);
        if (slot.bone < 0) in.fail(where + ".bone", "no bone '" + bone + "'");
        slot.attachment = in.text(s, "attachment", where);
        slot.color = in.color(s, "color", where);
        // Pushed in file order, which becomes the drawing order.
        data->slots.push_back(slot);
    }
    // The JSON library keeps object members sorted by key, so skins arrive by name and not in file
    // order.
    for (auto& [skinName, perSlot] : in.object(doc, "skins", "skins").items()) {
        const std::string where = "skins." + skinName;
        if (!perSlot.is_object()) in.fail(where, "needs an object");
        SkeletonSkin skin;
        skin.name = skinName;
        for (auto& [slotName, attachments] : perSlot.items()) {
            const int slot = data->findSlot(slotName);
            if (slot < 0) in.fail(where + "." + slotName, "no such slot");
            if (!attachments.is_object()) in.fail(where + "." + slotName, "needs an object");
            for (auto& [name, a] : attachments.items()) {
                const std::string at = where + "." + slotName + "." + name;
                if (!a.is_object()) in.fail(at, "needs an object");
                SkeletonAttachment attachment;
                std::string sprite = in.text(a, "sprite", at);
                // The attachment's own name doubles as the sprite name, so an entry may be just an
                // empty object.
                if (sprite.empty()) sprite = name;
                attachment.sprite = atlas ? atlas->sprite(sprite) : nullptr;
                if (!attachment.sprite) in.fail(at + ".sprite", "no sprite '" + sprite + "' in the atlas");
                attachment.x = in.number(a, "x", 0, at) * scale,
                attachment.y = in.number(a, "y", 0, at) * scale;
                attachment.rotation = in.number(a, "rotation", 0, at);
                // The sprite's rect supplies a size in pixels, so the default is scaled just like
                // a written value: a sprite 200 wide at 0.01 becomes 2 world units.
                attachment.width = in.number(a, "width", attachment.sprite->rect().width, at) * scale;
                attachment.height = in.number(a, "height", attachment.sprite->rect().height, at) * scale;
                // The slot index is part of the key, so two slots can use the same attachment name
                // for different pictures.
                skin.attachments[{slot, name}] = attachment;
            }
        }
        data->skins.push_back(std::move(skin));
    }
    // Definitions are needed only while loading: each timeline event below gets its own copy, so
    // the map may go when the function returns.
    std::map<std::string, SkeletonEventData> events;
    for (auto& [name, e] : in.object(doc, "events", "events").items()) {
        if (!e.is_object()) in.fail("events." + name, "needs an object");
        // The integer passes through a float and the cast drops any fraction, so 2.7 is stored as
        // 2.
        events[name] = {name, in.text(e, "string", "events." + name),
                        static_cast<int>(in.number(e, "int", 0, "events." + name)),
                        in.number(e, "float", 0, "events." + name)};
    }
    for (auto& [animName, a] : in.object(doc, "animations", "animations").items()) {
        const std::string where = "animations." + animName;
        if (!a.is_object()) in.fail(where, "needs an object");
        SkeletonAnimationClip clip;
        SkeletonClipKeys keyed;
        clip.name = animName;
        // The length is not worked out from the keys; without the field it is one second, however
        // late the last key is.
        clip.duration = in.number(a, "duration", 1, where);
        for (auto& [boneName, lines] : in.object(a, "bones", where).items()) {
            const std::string at = where + ".bones." + boneName;
            const int bone = data->findBone(boneName);
            if (bone < 0) in.fail(at, "no such bone");
            if (!lines.is_object()) in.fail(at, "needs an object");
            // Each kind with at least one key gets a timeline of its own, so a bone can have up to
            // three. A missing or empty list adds none and leaves that property to the rest pose.
            for (auto [key, kind] : {std::pair{"rotate", SkeletonBoneTimeline::Kind::Rotate},
                                     std::pair{"translate", SkeletonBoneTimeline::Kind::Translate},
                                     std::pair{"scale", SkeletonBoneTimeline::Kind::Scale}}) {
                const json& keys = in.list(lines, key, at);
                if (keys.empty()) continue;
                SkeletonBoneTimeline line;
                line.bone = bone, line.kind = kind;
                const float unit = kind == SkeletonBoneTimeline::Kind::Translate ? scale : 1;
                // What an axis left out of a key stands for: no offset for a translation, but 1
                // for a scale, since 0 would flatten the bone. A scale key with only "x": 2 gives
                // a = 2, b = 1.
                const float rest = kind == SkeletonBoneTimeline::Kind::Scale ? 1 : 0;
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    const std::string ak = at + "." + key + "[" + std::to_string(k) + "]";
                    if (!keys[k].is_object()) in.fail(ak, "needs an object");
                    SkeletonBoneTimeline::Key v;
                    v.time = in.number(keys[k], "time", 0, ak);
                    // A rotation uses only `a`, in degrees; `b` keeps its 0.
                    if (kind == SkeletonBoneTimeline::Kind::Rotate)
                        v.a = in.number(keys[k], "value", 0, ak);
                    else
                        v.a = in.number(keys[k], "x", rest, ak) * unit,
                        v.b = in.number(keys[k], "y", rest, ak) * unit;
                    line.keys.push_back(v);
                }
                keyed.bones.push_back(std::move(line));
            }
        }
        for (auto& [slotName, lines] : in.object(a, "slots", where).items()) {
            const std::string at = where + ".slots." + slotName;
            SkeletonSlotTimeline line;
            line.slot = data->findSlot(slotName);
            if (line.slot < 0) in.fail(at, "no such slot");
            if (!lines.is_object()) in.fail(at, "needs an object");
            for (auto& k : in.list(lines, "color", at))
                line.colors.emplace_back(in.number(k, "time", 0, at), in.color(k, "color", at));
            // A key without a name stores an empty attachment, which is how an animation hides the
            // slot's picture.
            for (auto& k : in.list(lines, "attachment", at))
                line.attachments.emplace_back(in.number(k, "time", 0, at), in.text(k, "name", at));
            keyed.slots.push_back(std::move(line));
        }
        const json& list = in.list(a, "events", where);
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::string at = where + ".events[" + std::to_string(k) + "]";
            const json& e = list[k];
            if (!e.is_object()) in.fail(at, "needs an object");
            std::string name = in.text(e, "name", at, true);
            // An event has to be declared in the file's "events" object before a timeline can use
            // it, so a misspelt name stops the load.
            auto def = events.find(name);
            if (def == events.end()) in.fail(at + ".name", "no event '" + name + "' among the events");
            SkeletonEvent ev;
            ev.data = def->second;
            ev.time = in.number(e, "time", 0, at);
            // Asking for the key itself, not for an empty text, lets an event replace a non-empty
            // default with "".
            ev.stringValue = e.contains("string") ? in.text(e, "string", at) : def->second.stringValue;
            ev.intValue = static_cast<int>(in.number(e, "int", static_cast<float>(def->second.intValue), at));
            ev.floatValue = in.number(e, "float", def->second.floatValue, at);
            clip.events.push_back(std::move(ev));
        }
        // Keys and clip are stored apart and share only the animation name, so a rename has to
        // reach both.
        data->keys[animName] = std::move(keyed);
        data->animations.push_back(std::move(clip));
    }
    return data;
}

// Nothing is cached when no file is found, so a later call looks again. What has been loaded stays
// in the static map until the program ends, and callers share the same read-only data.
std::shared_ptr<const SkeletonData> SkeletonData::loadResource(std::string_view path) {
    std::filesystem::path file = Resources::fileFor(path);
    if (file.empty()) return nullptr;
    static std::map<std::string, std::shared_ptr<const SkeletonData>> loaded;
    auto& slot = loaded[file.string()];
    // The entry is made before loading. If load() throws, it stays null and the next call tries
    // again.
    if (!slot) slot = load(file);
    return slot;
}

}  // namespace engine
