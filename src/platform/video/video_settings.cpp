/*
 * Keeps one process-wide settings record; a reset overwrites it in place, so references stay
 * valid.
 */
#include "platform/video/video_settings.h"

namespace {
cVideoSettings settings;
}

cVideoSettings& VideoSettings() { return settings; }

void ResetVideoSettings() { settings = cVideoSettings{}; }

int GetDDIVersion() { return settings.ddiVersion; }
