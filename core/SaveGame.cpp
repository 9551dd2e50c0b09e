/*
 * Loads and stores two progress flags as a small XML file in the preferences folder. Both
 * directions go through the same path helper, and the flags are globals that other code reads and
 * sets directly. Loading replaces them from the file; writing builds a new document from their
 * current values.
 */
#include "core/SaveGame.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/DebugConsole.h"
#include "core/XmlFile.h"
#include "platform/Paths.h"

namespace SaveGame {
bool IntroSeen = false;
bool TutorialSeen = false;
}  // namespace SaveGame

namespace {

constexpr const char* kFolder = "GameSaves";
constexpr const char* kFile = "IFPS.xml";

std::string SaveFolder() { return platform::JoinPath(platform::PrefPath(), kFolder); }

bool Seen(const tinyxml2::XMLElement* e) {
  const char* text = e->GetText();
  // An empty element gives null text and counts as not seen. Text that does not start with a
  // number parses as 0, so "yes" is not seen while "2" is.
  return text && std::strtol(text, nullptr, 10) != 0;
}

void Log(const std::string& text) { DebugConsole::GetInstance()->Log(text, "MAIN"); }

}  // namespace

std::string SaveGamePath() { return platform::JoinPath(SaveFolder(), kFile); }

bool LoadSaveGame() {
  const std::string path = SaveGamePath();
  tinyxml2::XMLDocument doc;
  std::error_code ec;
  // The error-code form reports a failed lookup as false instead of throwing.
  const bool isFile = std::filesystem::is_regular_file(path, ec);
  const tinyxml2::XMLElement* root = nullptr;
  if (isFile && doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS) root = doc.FirstChildElement();
  if (!root) {
    SaveGame::IntroSeen = false;
    SaveGame::TutorialSeen = false;
    Log(isFile ? "Save file unreadable, using defaults: " + path : "No save file, using defaults: " + path);
    return false;
  }
  // A root without children keeps the flags as they are.
  if (const tinyxml2::XMLElement* intro = root->FirstChildElement()) {
    SaveGame::IntroSeen = Seen(intro);
    // With only one child element, TutorialSeen keeps the value it had.
    if (const tinyxml2::XMLElement* tutorial = intro->NextSiblingElement()) SaveGame::TutorialSeen = Seen(tutorial);
  }
  return true;
}

bool WriteSaveGame() {
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"utf-8\""));
  tinyxml2::XMLElement* root = doc.NewElement("Game");
  doc.InsertEndChild(root);
  // Intro must come before Tutorial, since loading goes by position.
  root->InsertNewChildElement("Intro")->SetText(SaveGame::IntroSeen ? "1" : "0");
  root->InsertNewChildElement("Tutorial")->SetText(SaveGame::TutorialSeen ? "1" : "0");

  const std::string folder = SaveFolder();
  // The folder has to exist first, because the temporary file is created in it too.
  platform::MakeDirectory(folder);  // the pref folder itself exists already
  const std::string path = SaveGamePath();
  if (!SaveXmlAtomically(doc, path)) {
    Log("!!! Save file not written: " + path);
    return false;
  }
  return true;
}
