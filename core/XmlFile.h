#pragma once
// Writing the game's own XML files (settings, save) so that a failed or
// interrupted write leaves the old file as it was.

#include <string>

namespace tinyxml2 {
class XMLDocument;
}

// Writes doc to a temporary file beside path, flushes it to the disk and
// renames it over path. False (and the old file untouched) on any failure.
bool SaveXmlAtomically(tinyxml2::XMLDocument& doc, const std::string& path);
