#pragma once
// The audio stand-ins report what matters to a game's author (no audio
// device, the soundfont in use, an Ogg file that cannot be played) through
// a routine the sound code installs; it writes those lines to the report
// log. DS_Init and cBgm::Init install it.

void ReportAudioToLog();
