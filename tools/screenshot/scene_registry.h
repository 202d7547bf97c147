// The scenes the screenshot tool can show: each window folder registers its own in a
// scenes_<folder>.cpp file of this tool, with MOVRA_SCREENSHOT_SCENE; no central list to edit.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace screenshot {

/* One scene: builds a widget (with its fixture data) to be shown and grabbed; make gives
 * nullptr when the scene cannot be made (it says why on the standard error). */
struct Scene
{
    QString name;
    QSize size; // the window size the scene is shown at
    std::function<QWidget *()> make;
    int settleMs; // how long after the show it is grabbed
};

/* Time for layouts, style sheets and the first paint to settle before the grab. */
constexpr int kDefaultSettleMs = 400;

/* Adds a scene grabbed settleMs after it is shown; returns true so it can initialise a static. */
bool registerScene(const QString &name, QSize size, std::function<QWidget *()> make,
                   int settleMs = kDefaultSettleMs);
/* The scene of that name, or nullptr. */
const Scene *findScene(const QString &name);
/* Every registered scene name, sorted. */
QStringList sceneNames();

} // namespace screenshot

#define MOVRA_SCREENSHOT_CONCAT2(a, b) a##b
#define MOVRA_SCREENSHOT_CONCAT(a, b) MOVRA_SCREENSHOT_CONCAT2(a, b)
/* Registers a scene: MOVRA_SCREENSHOT_SCENE("air-panel", 900, 500) { return new AirPanel; } */
#define MOVRA_SCREENSHOT_SCENE(name, width, height)                                                \
    MOVRA_SCREENSHOT_SCENE_SETTLED(name, width, height, screenshot::kDefaultSettleMs)
/* The same for a scene that needs longer than the default to show its state (its own timers). */
#define MOVRA_SCREENSHOT_SCENE_SETTLED(name, width, height, settleMs)                              \
    static QWidget *MOVRA_SCREENSHOT_CONCAT(makeScene, __LINE__)();                                \
    static const bool MOVRA_SCREENSHOT_CONCAT(sceneRegistered, __LINE__) =                         \
        screenshot::registerScene(QStringLiteral(name), QSize(width, height),                      \
                                  &MOVRA_SCREENSHOT_CONCAT(makeScene, __LINE__), settleMs);        \
    static QWidget *MOVRA_SCREENSHOT_CONCAT(makeScene, __LINE__)()
