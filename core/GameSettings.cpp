/*
 * Keeps the user's settings in plain globals and moves them to and from XML. Loading tries the
 * user file first and the default file only if that one cannot be read. A SettingsReader parses
 * the whole document, then walks the root's children and assigns each usable value straight to its
 * global; a value that fails its check leaves the global as it was and is collected for a single
 * log line. Saving writes the globals under the same numeric IDs that the reader switches on, so
 * the two must stay in step.
 */
#include "core/GameSettings.h"

#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "core/DebugConsole.h"
#include "core/XmlFile.h"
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

// Repeats the initialisers above so that the values can be restored at run time; a changed default
// has to be changed in both places.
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
// What the options screen can set.
constexpr float kMinGamma = 0.05f, kMaxGamma = 2.0f;
constexpr float kMinSensitivity = 0.05f, kMaxSensitivity = 2.5f;

std::string FormatG(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

// Reads one settings file. Quiet when it does not exist (or names a folder:
// the options' "Default" button asks for the folder itself); a file that
// cannot be read as a whole, or whose values cannot all be used, is named
// once on "MAIN" with the reason, and the defaults stand where it fails.
// Nothing is ever written back.
class SettingsReader {
public:
  explicit SettingsReader(std::string path) : path_(std::move(path)) {}

  // False when the file is absent or unreadable; nothing is read then.
  bool Read() {
    std::error_code ec;
    if (path_.empty() || !std::filesystem::is_regular_file(path_, ec)) return false;
    tinyxml2::XMLDocument doc;
    // Parsing finishes before any global is touched, so a file broken halfway through changes no
    // setting.
    const tinyxml2::XMLError error = doc.LoadFile(path_.c_str());
    if (error != tinyxml2::XML_SUCCESS) {
      Report(" cannot be read (" + DescribeError(doc, error) + "): the defaults are used");
      return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) {
      Report(" cannot be read (no root element): the defaults are used");
      return false;
    }
    ReadSettings(*root);
    if (!problems_.empty()) {
      // Three problems give the text of the first followed by "(and 2 more)". Read still returns
      // true: a bad value does not reject the file.
      std::string text = ": " + problems_.front();
      if (problems_.size() > 1) text += " (and " + std::to_string(problems_.size() - 1) + " more)";
      Report(text + "; the defaults are used for them");
    }
    return true;
  }

private:
  static std::string DescribeError(const tinyxml2::XMLDocument& doc, tinyxml2::XMLError error) {
    switch (error) {
      case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "empty";
      case tinyxml2::XML_ERROR_FILE_NOT_FOUND:
      case tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED:
      case tinyxml2::XML_ERROR_FILE_READ_ERROR: return "cannot be opened";
      default: return "not well-formed XML at line " + std::to_string(doc.ErrorLineNum());
    }
  }

  void Report(const std::string& text) {
    DebugConsole::GetInstance()->Log("Settings file " + path_ + text, "MAIN");
  }

  // A float attribute within [low, high] into target; anything else is
  // noted and leaves target as it is.
  void ReadFloat(const tinyxml2::XMLElement& e, const char* name, float low, float high, float& target) {
    // The text is fetched separately to tell a missing attribute from a bad one and to quote it in
    // the message. The finite check has to come before the range check: NaN compares false with
    // both limits and would be stored.
    const char* text = e.Attribute("value");
    float v = 0;
    if (!text) {
      problems_.push_back(std::string(name) + " has no value");
    } else if (e.QueryFloatAttribute("value", &v) != tinyxml2::XML_SUCCESS || !std::isfinite(v)) {
      problems_.push_back(std::string(name) + " \"" + text + "\" is not a number");
    } else if (v < low || v > high) {
      problems_.push_back(std::string(name) + " " + FormatG(v) + " is outside " + FormatG(low) + " to " + FormatG(high));
    } else {
      target = v;
    }
  }

  void ReadSettings(const tinyxml2::XMLElement& root) {
    // id outlives one pass of the loop: an element whose ID is missing or not numeric is read
    // under the last ID seen, and those before the first ID are skipped. The name attribute is not
    // consulted, and a later valid element with the same ID overwrites an earlier one.
    bool haveId = false;
    int id = 0;
    for (const tinyxml2::XMLElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (const char* idText = e->Attribute("ID")) {
        int parsed = 0;
        if (std::sscanf(idText, "%d", &parsed) == 1) {
          id = parsed;
          haveId = true;
        }
      }
      if (!haveId) continue;
      switch (id) {
        case 0: ReadFloat(*e, "Gamma", kMinGamma, kMaxGamma, GameSettings::Gamma); break;
        case 1: ReadFloat(*e, "MasterVolume", 0.0f, 100.0f, GameSettings::MasterVolume); break;
        case 2: ReadFloat(*e, "BackgroundVolume", 0.0f, 100.0f, GameSettings::BackgroundVolume); break;
        case 3: ReadFloat(*e, "SFXVolume", 0.0f, 100.0f, GameSettings::SFXVolume); break;
        case 4: ReadFloat(*e, "DLGVolume", 0.0f, 100.0f, GameSettings::DLGVolume); break;
        case 5:
          ReadFloat(*e, "MouseSensitivity", kMinSensitivity, kMaxSensitivity, GameSettings::MouseSensitivity);
          break;
        case 6: {
          const char* mode = e->Attribute("mode");
          // %d stops at the first character that is not a digit, so "2x" is accepted as 2, while
          // "x" and "-1" are noted as problems. No upper limit is checked here.
          int m = 0;
          if (!mode) {
            problems_.push_back("Resolution has no mode");
          } else if (std::sscanf(mode, "%d", &m) != 1 || m < 0) {
            problems_.push_back(std::string("Resolution mode \"") + mode + "\" is not a mode number");
          } else {
            GameSettings::ResolutionMode = m;
          }
          break;
        }
        case 7: {
          const char* text = e->Attribute("value");
          bool b = false;
          if (ParseSettingsBool(text, b)) {
            GameSettings::Fullscreen = b;
          } else {
            problems_.push_back(std::string("Fullscreen \"") + (text ? text : "") + "\" is not yes or no");
          }
          break;
        }
        default:
          break;
      }
    }
  }

  std::string path_;
  std::vector<std::string> problems_;
};

// When the path does not resolve, the empty result makes Read return false without a log line.
std::string DefaultFilePath() {
  auto p = platform::ResolveContentPath(kDefaultFile);
  return p ? p->string() : std::string();
}

}  // namespace

// value is written only on success. The whole string has to match, so "yes " with a trailing space
// is refused.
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
  const std::string user = platform::JoinPath(platform::PrefPath(), relativePath ? relativePath : "");
  // A user file with some bad values still counts as read, so the default file is not consulted
  // for those.
  if (SettingsReader(user).Read()) return user;
  const std::string fallback = DefaultFilePath();
  if (SettingsReader(fallback).Read()) return fallback;
  return {};
}

bool LoadDefaultSettings() { return SettingsReader(DefaultFilePath()).Read(); }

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
  // The position in this table becomes the ID: Gamma is 0, Fullscreen is 7. Reordering or
  // inserting rows without changing the switch in ReadSettings would load values into the wrong
  // settings.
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
  // The trailing slash is dropped because the settings folder's path adds its own.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  platform::MakeDirectory(folder);
  const std::string settingsFolder = folder + "/Settings";
  platform::MakeDirectory(settingsFolder);
  // Through a temporary file: a failed write leaves the old settings.
  return SaveXmlAtomically(doc, platform::JoinPath(platform::PrefPath(), kUserFile));
}
