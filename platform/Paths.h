#pragma once
// Folders of the platform and the content-path resolver.
//
// Content paths are written as on Windows ("Assets\\Comms.xml",
// "./Assets/LevelXML.xml"): either slash, "." segments, case-insensitive.
// They resolve under one content root and may never leave it.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The content root: "<folder of the executable>/content" unless set.
const std::filesystem::path& ContentRoot();
void SetContentRoot(const std::filesystem::path& root);

// Resolves a content path to an existing file or folder under the root,
// matching each component case-insensitively when the exact name is missing.
// Paths that would leave the root (absolute, "..") are refused with a log line.
std::optional<std::filesystem::path> ResolveContentPath(const std::string& contentPath);

// Where a content path would live under the root when the file does not exist
// yet (for writers of caches); same refusal rules.
std::optional<std::filesystem::path> ContentPathForWriting(const std::string& contentPath);

// The local application-data folder of the game ("Team Halvark/Kestrova"),
// ending in a slash; created on first use.
const std::string& PrefPath();
// The desktop folder (XDG DESKTOP user dir, else $HOME/Desktop), created if missing.
std::string DesktopPath();

// Joins a folder and a relative path written with either slash.
std::string JoinPath(const std::string& folder, const std::string& relative);

// Creates one folder; an existing folder is not an error. Returns success.
bool MakeDirectory(const std::string& path);

}  // namespace platform
