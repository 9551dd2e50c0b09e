/*
 * Saves through a temporary file in the same folder, so the rename stays on one file system and
 * replaces the old file in a single step.
 */
#include "core/XmlFile.h"

#include <fcntl.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

bool SaveXmlAtomically(tinyxml2::XMLDocument& doc, const std::string& path) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = doc.SaveFile(f) == tinyxml2::XML_SUCCESS;
  // The call stands left of `&& ok` so it runs even after an earlier failure; the file is closed
  // either way.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // Best effort: the new file is already in place, so a failure here is not reported.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
