// A main window under test: its own temporary data and dumps folders, loopback device settings
// with push-to-talk by VOX, controller timings in milliseconds, no web service, and the sound
// card stand-in unless the test gives the controller a sound card of its own (no window test
// depends on the machine's sound; see also no_sound_server.h).
#pragma once

#include "../controller/support_controller_fixture.h"
#include "app_settings.h"
#include "main_window.h"
#include "support_sound_card_stand_in.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace movra::test {

class WindowFixture {
public:
    // Prepares the settings (prepare may change them further) and builds the window.
    explicit WindowFixture(const std::function<void(AppSettings&)>& prepare = {},
                           const std::function<void(ControllerOptions&)>& adjust = {});
    ~WindowFixture();

    MainWindow& window() { return *window_; }
    // Destroys the window (its stores finish their saves); the data folder stays until the end.
    void closeWindow() { window_.reset(); }
    AppSettings& settings() { return settings_; }
    // The window's sound card, unless adjust gave it another.
    SoundCardStandIn& soundCard() { return soundCard_; }
    // A widget of the window by object name; nullptr when there is none.
    template <typename T>
    T* find(const QString& objectName) { return window_->findChild<T*>(objectName); }

private:
    TestDataFolder data_;
    QTemporaryDir dumps_;
    // Outlives the window, whose controller plays and captures through it.
    SoundCardStandIn soundCard_;
    AppSettings settings_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace movra::test
