// The registry of screenshot scenes.
#include "scene_registry.h"

#include <map>

namespace screenshot {

namespace {
// A function-local static is built on first use, so scenes registered from other files' static
// initialisers find the map ready whatever order those files are initialised in.
std::map<QString, Scene> &scenes()
{
    static std::map<QString, Scene> registry;
    return registry;
}
} // namespace

bool registerScene(const QString &name, QSize size, std::function<QWidget *()> make,
                   int settleMs)
{
    // A second registration under the same name replaces the earlier scene.
    scenes()[name] = Scene{name, size, std::move(make), settleMs};
    return true;
}

const Scene *findScene(const QString &name)
{
    const auto it = scenes().find(name);
    // The pointer stays valid after later registrations, since std::map never moves its nodes.
    return it == scenes().end() ? nullptr : &it->second;
}

QStringList sceneNames()
{
    QStringList names;
    // Names come out sorted, because the map orders its keys.
    for (const auto &entry : scenes())
        names.append(entry.first);
    return names;
}

} // namespace screenshot
