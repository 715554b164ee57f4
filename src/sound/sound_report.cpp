/*
 * Passes audio report lines to the report log as "%s" arguments, so a percent sign stays literal.
 */
#include "sound/sound_report.h"

#include "platform/audio/audio_output.h"
#include "support/report_log.h"

namespace {
void ReportLine(const char* line) { ReportPrintf("%s", line); }
}  // namespace

void ReportAudioToLog() { SetAudioReport(ReportLine); }
