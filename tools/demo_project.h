#pragma once
// Writes the demo project: a complete small game folder made by the data
// model's own save routines and the project's own media writers, from the
// content of demo_content.h.

#include <filesystem>

namespace demo {

// Writes the project into `folder` (created when missing; files already
// there are overwritten): System.ini, data\System.dat, the ten databases, the common
// palette, the world map, the stage files of the story and the challenges,
// every picture, sound and tune the data names and an empty user_data
// folder. The current directory is the project folder while it writes and
// is restored afterwards, as is LoadContext, which validation reads while
// the files are saved. False when a folder or a file cannot be written;
// what was written before stays.
bool WriteDemoProject(const std::filesystem::path& folder);

// WriteDemoProject, with the player's files of demo_player_files.h under
// user_data.
bool WriteDemoProjectWithPlayerFiles(const std::filesystem::path& folder);

// Writes a second, smaller project made of the demo's pieces, shaped unlike
// the demo wherever the program takes a different road: no story and no
// free play on the title (challenges come first), two challenges (the
// turret and the sign stage) and no other stage, an empty world map, no
// replays recorded, 24-bit colours without a palette on a 16-bit full
// screen drawn by DirectDraw with the frame rate shown, MIDI music only, the
// sound effects in folders named with Shift-JIS characters whose second
// byte is '\', and a Japanese title. Written as WriteDemoProject writes.
bool WriteSecondProject(const std::filesystem::path& folder);

}  // namespace demo
