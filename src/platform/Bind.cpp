/*
 * Turns class descriptions into lookups and converts bound fields to JSON and from text. Classes
 * keeps one table by id and one by name, both filled through add, and resolveBinding uses the
 * names to find a button's operation. The dump and parse overloads are picked by field type in
 * Binder::field, and the remap functions redirect a copied component's references into the copy.
 */
#include "platform/Bind.hpp"

#include <algorithm>
#include <cassert>
#include <map>
#include <stdexcept>

#include "platform/Audio.hpp"
#include "platform/Collider.hpp"
#include "platform/GameObject.hpp"
#include "platform/Text.hpp"
#include "platform/Ui.hpp"

namespace skypop {

// Building the list needs the full definition of every engine class, which the header only
// declares; the includes above supply them.
Classes engineClasses() {
    return Classes(EngineClasses{});
}

// For "Shop.Buy 3" the dot is at 4 and the space at 8, so the method is the 8 - 4 - 1 = 3
// characters "Buy" and the argument text is "3".
std::optional<Binding> resolveBinding(const Classes& classes, std::string_view text) {
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto space = text.find(' ', dot);
    Binding b;
    b.cls = classes.byName(text.substr(0, dot));
    b.method = b.cls ? b.cls->method(text.substr(dot + 1, space == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : space - dot - 1))
                     : nullptr;
    // The space must be there exactly when the method takes an integer, so a missing and an extra
    // argument both fail here.
    if (!b.method || b.method->takesInt != (space != std::string_view::npos)) return std::nullopt;
    // parse returns a reason on failure, so a set result means the argument was bad.
    if (b.method->takesInt && bound::parse(text.substr(space + 1), b.arg)) return std::nullopt;
    return b;
}

// The result points into the vector, so it holds only while no field is added; describe finishes
// all binding before classOf hands the description out.
const FieldInfo* ClassInfo::field(std::string_view wanted) const {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const FieldInfo& f) { return f.name == wanted; });
    return it == fields.end() ? nullptr : &*it;
}

const MethodInfo* ClassInfo::method(std::string_view wanted) const {
    auto it = std::find_if(methods.begin(), methods.end(),
                           [&](const MethodInfo& m) { return m.name == wanted; });
    return it == methods.end() ? nullptr : &*it;
}

const ClassInfo* Classes::byName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Classes::all() const {
    std::vector<const ClassInfo*> out;
    // The map is sorted by name, so the order does not depend on ids.
    for (const auto& [name, info] : byName_) out.push_back(info);
    return out;
}

// The lists are enrolled from the bottom up, so each class takes the place its id names. A name
// is one class's only, as the driver and the bindings name classes by it.
void Classes::add(const ClassInfo& cls) {
    // byId looks classes up by index, so an id that differs from its place would return another
    // class.
    assert(cls.id == byId_.size());
    // Only the address is kept, so the description must outlive this table, as the static in
    // classOf does. A duplicate name throws before byId_ grows.
    if (!byName_.emplace(cls.name, &cls).second) {
        throw std::logic_error("two classes are named " + cls.name);
    }
    byId_.push_back(&cls);
}

namespace bound {

Json dump(std::int32_t v) {
    return v;
}
Json dump(bool v) {
    return v;
}
Json dump(const std::string& v) {
    return v;
}
Json dump(double v) {
    return v;
}

// A float dumps as the shortest decimal that reads back as the same float: 0.05, not
// 0.05000000074505806.
Json dump(float v) {
    return floatDecimal(v);
}

Json dump(const Sprite& v) {
    return v.empty() ? Json(nullptr) : Json(v.id);
}

Json dump(const Ref<GameObject>& v) {
    // A reference without a target dumps as null, as in the overloads below.
    const GameObject* o = v.get();
    if (!o) return nullptr;
    // The two flags can differ: an object active itself may sit under an inactive parent.
    return Json{
        {"name", o->name()}, {"active", o->activeSelf()}, {"inHierarchy", o->activeInHierarchy()}};
}

Json dump(const Ref<Label>& v) {
    const Label* l = v.get();
    if (!l) return nullptr;
    return Json{{"text", l->text}, {"drawn", l->drawn}};
}

Json dump(const Ref<Button>& v) {
    const Button* b = v.get();
    if (!b) return nullptr;
    return Json{{"name", b->object().name()}, {"image", dump(b->image)}};
}

Json dump(const Ref<Image>& v) {
    const Image* i = v.get();
    // An image is shown by its sprite alone, so a missing image and an empty sprite both read
    // null.
    return i ? dump(i->sprite) : Json(nullptr);
}

Json dump(const Ref<SpriteRenderer>& v) {
    const SpriteRenderer* s = v.get();
    return s ? dump(s->sprite) : Json(nullptr);
}

Json dump(const Ref<Layout>& v) {
    const Layout* l = v.get();
    if (!l) return nullptr;
    return Json{{"scale", {dump(l->scale.x), dump(l->scale.y), dump(l->scale.z)}}};
}

Json dump(const Ref<AudioSource>& v) {
    const AudioSource* a = v.get();
    if (!a) return nullptr;
    return Json{{"name", a->object().name()},
                {"playing", a->isPlaying()},
                {"loop", a->loop},
                {"plays", a->plays()}};
}

std::optional<std::string> parse(std::string_view text, std::int32_t& out) {
    auto value = parseDecimal(text);
    // On failure the reason is returned and out keeps its old value; the number and bool parsers
    // do the same.
    if (!value) return "expects a 32-bit integer, not " + quotedText(text);
    out = *value;
    return std::nullopt;
}

// Fields hold speeds, delays and positions: a bound keeps every sum of them finite.
constexpr double kMostField = 1e6;

template <class F>
static std::optional<std::string> parseFloating(std::string_view text, F& out) {
    const std::optional<double> value = parseNumberIn(text, -kMostField, kMostField);
    if (!value) {
        return "expects a number " + rangeText(-kMostField, kMostField) + ", not " +
               quotedText(text);
    }
    // Parsing is done in double; the bound lies well inside float's range, so narrowing can round
    // but not overflow.
    out = static_cast<F>(*value);
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view text, float& out) {
    return parseFloating(text, out);
}
std::optional<std::string> parse(std::string_view text, double& out) {
    return parseFloating(text, out);
}

std::optional<std::string> parse(std::string_view text, bool& out) {
    // Only these exact lowercase words pass; "1" or "True" is refused.
    if (text == "true") {
        out = true;
    } else if (text == "false") {
        out = false;
    } else {
        return "expects true or false, not " + quotedText(text);
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view text, std::string& out) {
    // Any text is accepted, the empty string included.
    out = std::string(text);
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view text, Sprite& out) {
    // The id is stored without checking that it names any art.
    out = Sprite(std::string(text));
    return std::nullopt;
}

GameObject* remapObject(GameObject* target, const CopyMap& map) {
    auto it = map.find(target);
    // A target outside the template is not in the map and stays as it is, so the copy shares it
    // with the template.
    return it == map.end() ? target : it->second;
}

Component* remapComponent(Component* target, const CopyMap& map) {
    // The target must not be null; Binder's remap returns early for an empty reference.
    auto it = map.find(&target->object());
    if (it == map.end()) return target;
    const auto& from = target->object().components();
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Components are matched by position: a reference to the template object's third component
        // becomes one to the copy's third. The copy must therefore already hold its components, in
        // the same order, when this runs. Matching by position also keeps two components of one
        // class apart.
        if (from[i].component == target) return it->second->components()[i].component;
    }
    return target;
}

}  // namespace bound
}  // namespace skypop
