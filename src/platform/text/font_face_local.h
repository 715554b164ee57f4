#pragma once
// The fontconfig side of finding faces, for the font code and its tests.

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

#include "platform/text/font_face.h"

// Fontconfig's configuration with its fonts, loaded as the library's own
// start loads it but without parsing the folder of configuration
// templates (files the configuration may link in, parsed there only for
// their descriptions). Null when that load fails; the caller owns it.
FcConfig* LoadFontConfiguration();

// The installed file of a family in a configuration: fontconfig's best
// match, when one of its family names is the family asked for.
std::optional<cFaceFile> MatchFamilyIn(FcConfig* config, const std::string& family);
