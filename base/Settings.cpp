/*
 * Defines the one shared settings object, starting from its member defaults.
 */
#include "base/Settings.h"

Settings settings;
