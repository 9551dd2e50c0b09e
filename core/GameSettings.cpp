#include "core/GameSettings.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "platform/Paths.h"

namespace GameSettings {
float Gamma = 1.0f;
float MasterVolume = 100.0f;
float BackgroundVolume = 100.0f;
float SFXVolume = 100.0f;
float DLGVolume = 100.0f;
float MouseSensitivity = 1.0f;
int32_t ResolutionMode = 0;
bool Fullscreen = false;

void ApplyBuiltInDefaults() {
  Gamma = 1.0f;
  MasterVolume = BackgroundVolume = SFXVolume = DLGVolume = 100.0f;
  MouseSensitivity = 1.0f;
  ResolutionMode = 0;
  Fullscreen = false;
}
}  // namespace GameSettings

namespace {

constexpr const char* kUserFile = "Settings\\Custom_Settings.xml";
constexpr const char* kDefaultFile = "Settings\\Default_Settings.xml";

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool LoadDocument(tinyxml2::XMLDocument& doc, const std::string& path) {
  // A folder is not a settings file, even where fopen would open it.
  return IsRegularFile(path) && doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
}

void ReadVolume(const tinyxml2::XMLElement* e, float& target) {
  float v = 0;
  if (e->QueryFloatAttribute("value", &v) != tinyxml2::XML_SUCCESS) return;
  if (v >= 0.0f && v <= 100.0f) target = v;  // out of range (or NaN): keep what we have
}

void ReadDocument(const tinyxml2::XMLDocument& doc) {
  const tinyxml2::XMLElement* root = doc.FirstChildElement();
  if (!root) return;
  bool haveId = false;
  int id = 0;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (const char* idText = e->Attribute("ID")) {
      int parsed = 0;
      if (std::sscanf(idText, "%d", &parsed) == 1) {
        id = parsed;
        haveId = true;
      }
    }
    if (!haveId) continue;
    float v = 0;
    switch (id) {
      case 0:
        if (e->QueryFloatAttribute("value", &v) == tinyxml2::XML_SUCCESS && v > 0.0f) GameSettings::Gamma = v;
        break;
      case 1: ReadVolume(e, GameSettings::MasterVolume); break;
      case 2: ReadVolume(e, GameSettings::BackgroundVolume); break;
      case 3: ReadVolume(e, GameSettings::SFXVolume); break;
      case 4: ReadVolume(e, GameSettings::DLGVolume); break;
      case 5:
        if (e->QueryFloatAttribute("value", &v) == tinyxml2::XML_SUCCESS) GameSettings::MouseSensitivity = v;
        break;
      case 6:
        if (const char* mode = e->Attribute("mode")) {
          int m = 0;
          if (std::sscanf(mode, "%d", &m) == 1) GameSettings::ResolutionMode = m;
        }
        break;
      case 7: {
        bool b = false;
        if (ParseSettingsBool(e->Attribute("value"), b)) GameSettings::Fullscreen = b;
        break;
      }
      default:
        break;
    }
  }
}

std::string DefaultFilePath() {
  auto p = platform::ResolveContentPath(kDefaultFile);
  return p ? p->string() : std::string();
}

std::string FormatG(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

}  // namespace

bool ParseSettingsBool(const char* text, bool& value) {
  if (!text) return false;
  if (!strcasecmp(text, "true") || !strcasecmp(text, "yes") || !std::strcmp(text, "1")) {
    value = true;
    return true;
  }
  if (!strcasecmp(text, "false") || !strcasecmp(text, "no") || !std::strcmp(text, "0")) {
    value = false;
    return true;
  }
  return false;
}

std::string LoadSettings(const char* relativePath) {
  tinyxml2::XMLDocument doc;
  std::string path = platform::JoinPath(platform::PrefPath(), relativePath ? relativePath : "");
  if (!LoadDocument(doc, path)) {
    path = DefaultFilePath();
    if (path.empty() || !LoadDocument(doc, path)) return {};
  }
  ReadDocument(doc);
  return path;
}

bool LoadDefaultSettings() {
  tinyxml2::XMLDocument doc;
  const std::string path = DefaultFilePath();
  if (path.empty() || !LoadDocument(doc, path)) return false;
  ReadDocument(doc);
  return true;
}

bool SaveSettings() {
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"utf-8\""));
  tinyxml2::XMLElement* root = doc.NewElement("Root");
  doc.InsertEndChild(root);
  struct Row {
    const char* name;
    const char* attribute;
    std::string value;
  };
  const Row rows[] = {
      {"Gamma", "value", FormatG(GameSettings::Gamma)},
      {"MasterVolume", "value", FormatG(GameSettings::MasterVolume)},
      {"BackgroundVolume", "value", FormatG(GameSettings::BackgroundVolume)},
      {"SFXVolume", "value", FormatG(GameSettings::SFXVolume)},
      {"DLGVolume", "value", FormatG(GameSettings::DLGVolume)},
      {"MouseSensitivity", "value", FormatG(GameSettings::MouseSensitivity)},
      {"Resolution", "mode", FormatG(GameSettings::ResolutionMode)},
      {"Fullscreen", "value", GameSettings::Fullscreen ? "1" : "0"},
  };
  int id = 0;
  for (const Row& row : rows) {
    tinyxml2::XMLElement* e = doc.NewElement("Setting");
    e->SetAttribute("name", row.name);
    e->SetAttribute("ID", std::to_string(id++).c_str());
    e->SetAttribute(row.attribute, row.value.c_str());
    root->InsertEndChild(e);
  }
  // The folders one level at a time; existing ones are fine.
  std::string folder = platform::PrefPath();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  platform::MakeDirectory(folder);
  const std::string settingsFolder = folder + "/Settings";
  platform::MakeDirectory(settingsFolder);
  return doc.SaveFile(platform::JoinPath(platform::PrefPath(), kUserFile).c_str()) == tinyxml2::XML_SUCCESS;
}
