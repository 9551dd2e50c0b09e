#pragma once
// The user's settings, read by everyone that needs them.

#include <cstdint>
#include <string>

namespace GameSettings {
extern float Gamma;
extern float MasterVolume;
extern float BackgroundVolume;
extern float SFXVolume;
extern float DLGVolume;
extern float MouseSensitivity;
extern int32_t ResolutionMode;
extern bool Fullscreen;

// The values of settings/Default_Settings.xml, used when no file can be read
// and in place of values a file gets wrong.
void ApplyBuiltInDefaults();
}  // namespace GameSettings

// Reads "<local app data>/Team Halvark/Kestrova/<relativePath>", else the
// default file "Settings\\Default_Settings.xml" of the content folder.
// Returns the file that was read, empty when neither could be.
std::string LoadSettings(const char* relativePath);
// Reads the default file alone (the options' "Default" button).
bool LoadDefaultSettings();
// Writes all eight settings to the user file "Settings\\Custom_Settings.xml".
bool SaveSettings();

// "true"/"yes"/"1" and "false"/"no"/"0", any case; false when it is neither.
bool ParseSettingsBool(const char* text, bool& value);
