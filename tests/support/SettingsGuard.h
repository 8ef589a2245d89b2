// Keeps a test from leaking the process-wide settings into the next one: the
// guard saves them when it is made and puts them back when it goes. Error
// reporting is initialised again whenever setQuiet changes the quiet setting
// and when the guard goes, so the channel follows the setting in force.
#pragma once

#include "base/Settings.h"

class SettingsGuard {
public:
    SettingsGuard();
    // Saves the settings, then sets the quiet setting to quiet.
    explicit SettingsGuard(bool quiet);
    ~SettingsGuard();

    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    void setQuiet(bool quiet);

private:
    Settings saved;
};
