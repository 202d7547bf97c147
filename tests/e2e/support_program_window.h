// The station program's window on a private display, driven as an operator would: the program
// started there until its window shows, the keyboard focus given to it, a message typed and
// Return pressed until the program takes it.
#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace movra::test {

class StationProgram;
class VirtualDisplay;

// The title of the program's main window.
inline const QString kProgramWindowTitle = QStringLiteral("MOVRA App");
// How long a program under the sanitizers on a loaded machine may take to show its window, to
// take the keyboard focus or to take a typed message, in ms.
constexpr int kProgramGiveUpMs = 300000;

// Checks condition every pollMs, handling the test's events between; false after timeoutMs.
bool waitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs = 1000);

// The environment of a program on display: that display, dataFolder as its data folder and
// the leak suppressions in the file suppressions.
QProcessEnvironment programEnvironment(const VirtualDisplay& display, const QString& dataFolder,
                                       const QString& suppressions);

// Waits until program shows a window whose title holds title on display; false when the
// program ended first or no such window showed within timeoutMs. The window ids go to windows
// when given.
bool waitForProgramWindow(const StationProgram& program, const VirtualDisplay& display,
                          const QString& title = kProgramWindowTitle, QList<quint32>* windows = nullptr,
                          int timeoutMs = kProgramGiveUpMs);

// Gives the keyboard focus to the program's window; false while no window of it takes it (a
// window just found may not be mapped yet on a busy machine).
bool focusProgramWindow(const VirtualDisplay& display);

// Types text into the program's window once it takes the keyboard focus; false when it takes
// none within timeoutMs or the text could not be typed.
bool typeIntoProgramWindow(const VirtualDisplay& display, const QString& text,
                           int timeoutMs = kProgramGiveUpMs);

// Presses Return in the program's window until taken() holds: again after a while without it,
// as an operator would, since Return is ignored while the program cannot send and the text
// then stays in the line (once taken the line is empty, so no press sends twice). False after
// giveUpMs or when Return could not be pressed; the count of presses goes to presses when given.
bool pressReturnUntil(const VirtualDisplay& display, const std::function<bool()>& taken,
                      int giveUpMs = kProgramGiveUpMs, int* presses = nullptr);

} // namespace movra::test
