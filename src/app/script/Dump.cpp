/*
 * Gathers the engine's state into one JSON object, prints such values on one line, and finds where
 * two of them part. dumpState reads the engine's own figures and stored keys, then lets one helper
 * for each part walk the current scene. Those helpers only read, and leave formatting of single
 * values to bound::dump. firstDifference works on finished JSON alone, so it can also compare a
 * dump read back from a file.
 */
#include "app/script/Dump.hpp"

#include <algorithm>
#include <map>

#include "platform/Engine.hpp"
#include "platform/Platform.hpp"

namespace skypop {

namespace {

// Every stored key, sorted; one whose saved value the game cannot read shows as null.
Json dumpPrefs(const PrefStore& prefs) {
    std::map<std::string, Json> sorted;
    for (const auto& [key, value] : prefs.all()) {
        sorted[key] = std::visit([](const auto& v) { return Json(v); }, value);
    }
    // Written after the readable values, so a key found in both lists ends as null.
    for (const std::string& key : prefs.unreadable()) sorted[key] = nullptr;
    Json out = Json::object();
    for (auto& [key, value] : sorted) out[key] = std::move(value);
    return out;
}

// The scene's lookup for each dumped class, classes by name (Classes lists them so).
Json dumpComponents(const Scene& scene) {
    Json out = Json::object();
    for (const ClassInfo* cls : scene.engine().classes().all()) {
        if (!cls->dumped) continue;
        const Component* c = scene.find(*cls);
        // A class with no component in the scene gets no entry at all, not a null one.
        if (!c) continue;
        Json fields = Json::object();
        for (const FieldInfo& f : cls->fields) fields[f.name] = f.dump(*c);
        out[cls->name] = std::move(fields);
    }
    return out;
}

// What the object shows: a button's image, else an image's sprite, else a world sprite.
Json spriteOf(const GameObject& o) {
    if (const auto* b = o.get<Button>()) return bound::dump(b->image);
    if (const auto* i = o.get<Image>()) return bound::dump(i->sprite);
    if (const auto* s = o.get<SpriteRenderer>()) return bound::dump(s->sprite);
    return nullptr;
}

Json dumpObject(const GameObject& o) {
    Json classes = Json::array();
    for (const Attached& a : o.components()) classes.push_back(a.cls->name);
    const Vec3 p = o.position();
    return Json{{"id", o.id()},
                {"name", o.name()},
                {"tag", o.tag()},
                {"active", o.activeSelf()},
                {"inHierarchy", o.activeInHierarchy()},
                {"x", bound::dump(p.x)},
                {"y", bound::dump(p.y)},
                {"components", std::move(classes)},
                {"sprite", spriteOf(o)}};
}

Json dumpObjects(const Scene& scene) {
    Json out = Json::array();
    for (const GameObject* o : scene.objects()) out.push_back(dumpObject(*o));
    return out;
}

// Keyed by object name; of two sources with one name, the older is listed.
Json dumpAudio(const Scene& scene) {
    Json out = Json::object();
    for (const GameObject* o : scene.objects()) {
        for (const Attached& c : o->components()) {
            const auto* a = dynamic_cast<const AudioSource*>(c.component);
            // The first source found keeps the name, so an object with several sources also shows
            // just its first.
            if (!a || out.contains(o->name())) continue;
            out[o->name()] = {
                {"playing", a->isPlaying()}, {"loop", a->loop}, {"plays", a->plays()}};
        }
    }
    return out;
}

}  // namespace

Json dumpState(Engine& engine) {
    const Scene* scene = engine.scene();
    Json out = Json::object();
    // Without a scene the name is null and the parts below are empty, so a dump has the same eight
    // keys either way.
    out["scene"] = scene ? Json(scene->name()) : Json(nullptr);
    out["frame"] = engine.frameCount();
    out["time"] = bound::dump(static_cast<float>(engine.time()));
    out["prefs"] = dumpPrefs(engine.prefs());
    out["components"] = scene ? dumpComponents(*scene) : Json::object();
    out["objects"] = scene ? dumpObjects(*scene) : Json::array();
    out["audio"] = scene ? dumpAudio(*scene) : Json::object();
    out["ads"] = engine.ads().dump();
    return out;
}

std::string jsonLine(const Json& value) {
    // An indent of -1 adds no line breaks, and those inside texts are escaped, so the result is
    // one line. With the default error handler, bad UTF-8 would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Recurses into the first unequal member and puts its key or index before the path found below:
// {"x":[1,2]} against {"x":[1,3]} gives /x/1.
std::optional<Json::json_pointer> firstDifference(const Json& a, const Json& b) {
    if (a == b) return std::nullopt;
    const Json::json_pointer here;
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items()) {
            // Must come before b[key]: on a const object, reading a missing key is undefined.
            if (!b.contains(key)) return here / key;
            if (auto below = firstDifference(value, b[key])) return here / key / *below;
        }
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key)) return here / key;
        }
    }
    if (a.is_array() && b.is_array()) {
        const std::size_t shared = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < shared; ++i) {
            if (auto below = firstDifference(a[i], b[i])) return here / i / *below;
        }
        // The shared elements are equal, so the lengths differ: [1,2] against [1,2,3] gives /2,
        // the first index one side lacks.
        return here / shared;
    }
    // Unequal plain values or different kinds: the empty pointer names the value itself, and
    // callers add the path to it.
    return here;
}

}  // namespace skypop
