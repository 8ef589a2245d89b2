/*
 * Each write to the global settings here is followed by a fresh initErrorReporting call.
 */
#include "support/SettingsGuard.h"

#include "base/ErrorReport.h"

SettingsGuard::SettingsGuard() : saved(settings) {}

SettingsGuard::SettingsGuard(bool quiet) : saved(settings) {
    setQuiet(quiet);
}

SettingsGuard::~SettingsGuard() {
    // Undoes changes to any setting, not just quiet.
    settings = saved;
    initErrorReporting();
}

void SettingsGuard::setQuiet(bool quiet) {
    settings.quiet = quiet ? 1 : 0;
    initErrorReporting();
}
