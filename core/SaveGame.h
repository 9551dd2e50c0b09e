#pragma once
// The two things the game remembers between runs, kept in
// "<pref>/GameSaves/IFPS.xml": whether the splash logos were seen and whether
// the tutorial was played.

#include <string>

namespace SaveGame {
extern bool IntroSeen;     // element "Intro"
extern bool TutorialSeen;  // element "Tutorial"
}  // namespace SaveGame

// The save file's full path.
std::string SaveGamePath();

// Reads the file into the two flags. Elements are read by position (names
// are not compared); integer text other than 0 means seen. A missing or
// unreadable file sets both flags false and is logged, and the file is left
// as it is. Returns true when a file was read.
bool LoadSaveGame();

// Writes the two flags, creating the folder. The file is replaced atomically
// (a temporary file in the same folder, flushed, then renamed over the old
// one), so a failed write leaves the old save intact. Returns success.
bool WriteSaveGame();
