#include "app/desktop/SceneShortcuts.hpp"

#include <string>
#include <string_view>

#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace skypop {

namespace {

// The scene's single component of a class by name, or nullptr.
Component* findByClassName(const Scene& scene, std::string_view className) {
    const ClassInfo* cls = ClassDB::byName(className);
    return cls ? scene.find(*cls) : nullptr;
}

// A bound field of the scene's component as the dump shows it; null when there is none.
Json boundField(const Scene& scene, std::string_view className, std::string_view field) {
    Component* c = findByClassName(scene, className);
    const FieldInfo* f = c ? c->classInfo().field(field) : nullptr;
    return f ? f->dump(*c) : Json();
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A live, pressable button whose click runs an operation named `op` of any class.
const Button* buttonRunning(const Scene& scene, std::string_view op) {
    const std::string tail = "." + std::string(op);
    for (const GameObject* o : scene.objects()) {
        const Button* b = o->live() ? o->get<Button>() : nullptr;
        if (!b || !b->interactable) continue;
        for (const std::string& binding : b->onClick) {
            if (endsWith(binding, tail)) return b;
        }
    }
    return nullptr;
}

}  // namespace

bool pauseRunningGame(Engine& engine) {
    const Scene* scene = engine.scene();
    if (!scene || !findByClassName(*scene, "MenuManager")) return false;
    if (boundField(*scene, "Spawner", "gameState") != Json(true)) return false;
    return engine.runBinding("MenuManager.Pause");
}

bool toggleQuitPanel(Engine& engine) {
    const Scene* scene = engine.scene();
    if (!scene) return false;
    for (std::string_view op : {"GameClosePnlOff", "GameClosePnlOn"}) {
        if (const Button* b = buttonRunning(*scene, op)) {
            engine.click(b->object().name());
            return true;
        }
    }
    for (std::string_view cls : {"MenuManager", "MainMenuManager"}) {
        if (!findByClassName(*scene, cls)) continue;
        const Json panel = boundField(*scene, cls, "PnlGameClose");
        const bool open = panel.is_object() && panel.value("inHierarchy", false);
        return engine.runBinding(std::string(cls) +
                                 (open ? ".GameClosePnlOff" : ".GameClosePnlOn"));
    }
    return false;
}

}  // namespace skypop
