// Starting, focusing and typing into the station program's window on a private display.
#include "support_program_window.h"

#include "support_station_program.h"
#include "virtual_display.h"

#include <QDeadlineTimer>
#include <QTest>

namespace movra::test {

namespace {

// How long Return waits for the program to take the message before it is pressed again, and
// how often that is looked at, in ms.
constexpr int kPressAgainMs = 20000;
constexpr int kTakenPollMs = 500;

} // namespace

bool waitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one that already holds succeeds even with a
    // timeoutMs of zero, and it is checked once more after each wait.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait handles events while it waits, so the test's sockets and timers keep working.
        QTest::qWait(pollMs);
    }
    return true;
}

QProcessEnvironment programEnvironment(const VirtualDisplay& display, const QString& dataFolder,
                                       const QString& suppressions)
{
    // Starts from an empty environment, not the system's, so only these variables and those the
    // caller adds reach the program.
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder);
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    return env;
}

bool waitForProgramWindow(const StationProgram& program, const VirtualDisplay& display,
                          const QString& title, QList<quint32>* windows, int timeoutMs)
{
    QList<quint32> found;
    const auto shownOrEnded = [&] {
        // found is assigned inside the check so the last list seen survives the wait; an ended
        // program stops the wait, and found may then be empty.
        return !program.running() || !(found = display.findWindows(title)).isEmpty();
    };
    const bool shown = waitFor(shownOrEnded, timeoutMs, 200);
    if (windows != nullptr)
        *windows = found;
    // A window must have been found: an ended program alone gives false.
    return shown && !found.isEmpty();
}

bool focusProgramWindow(const VirtualDisplay& display)
{
    const QList<quint32> windows = display.findWindows(kProgramWindowTitle);
    // Tries the windows from the last listed back to the first, stopping at the first that takes
    // the focus within 5 s.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const QStringList focus{QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(*it)};
        if (display.xdotool(focus, nullptr, 5000))
            return true;
    }
    return false;
}

bool typeIntoProgramWindow(const VirtualDisplay& display, const QString& text, int timeoutMs)
{
    // Focus is tried every 500 ms until timeoutMs, and the text is typed only once it has been
    // taken.
    return waitFor([&display] { return focusProgramWindow(display); }, timeoutMs, 500)
        && display.xdotool({QStringLiteral("type"), text});
}

bool pressReturnUntil(const VirtualDisplay& display, const std::function<bool()>& taken,
                      int giveUpMs, int* presses)
{
    int pressed = 0;
    bool done = false;
    const QDeadlineTimer giveUp(giveUpMs);
    // Each round focuses, presses Return once, then waits up to 20 s for taken(); e.g. with
    // giveUpMs 60000 about three presses happen, and a round begun just before the give-up can run
    // past it.
    while (!done && !giveUp.hasExpired()) {
        if (!focusProgramWindow(display)
            || !display.xdotool({QStringLiteral("key"), QStringLiteral("Return")})) {
            // A failed focus or key press ends the loop at once, with done still false.
            qWarning("Return could not be pressed in the program's window");
            break;
        }
        ++pressed;
        done = waitFor(taken, kPressAgainMs, kTakenPollMs);
    }
    if (presses != nullptr)
        *presses = pressed;
    return done;
}

} // namespace movra::test
