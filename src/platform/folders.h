#pragma once
// Creating, copying and removing folders named by stored paths (see
// platform/host_path.h for how a stored path finds its folder). The folder
// created, copied to or removed is written as a file is: it stays inside
// the project folder and is reached through no link that leads out of it.

#include <string_view>

// Makes sure the folder exists: an existing folder of that name in another
// case is reused, a new one gets a UTF-8 name. The folder it goes in must
// exist. False when it cannot be created, or a file or a link leading
// outside the project folder stands in its place.
bool CreateStoredFolder(std::string_view storedFolder);

// Copies the folder `source` with everything in it as the new folder
// `target`, keeping the names as they are on disk. Symbolic links are copied
// as links, so a link that loops back cannot make the copy endless. Fails
// when `target` exists already (as a folder or as a file). On failure
// everything this call created is removed again and nothing else is touched.
bool CopyStoredFolder(std::string_view source, std::string_view target);

// Removes the folder with everything in it; a symbolic link inside is
// removed, never followed. False when it is not a folder or cannot be removed.
bool RemoveStoredFolder(std::string_view storedFolder);
