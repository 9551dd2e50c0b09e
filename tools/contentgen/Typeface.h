#pragma once
// A font face read with FreeType, drawing anti-aliased text into masks at
// any pixel size, with the face's kerning and extra letter spacing.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "Mask.h"

namespace gen {

class Typeface {
public:
  explicit Typeface(const std::string& fontFile);  // throws when the file cannot be read
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // Advance width of the text in pixels at the given size (pixels per em),
  // with tracking pixels added between letters.
  float Measure(const std::string& text, float size, float tracking = 0.0f) const;
  // Height of the capitals above the baseline.
  float CapHeight(float size) const;
  // Draws the text with its baseline starting at (x, y); returns the pen's end x.
  float Draw(Mask& mask, const std::string& text, float size, glm::vec2 baseline, float tracking = 0.0f) const;
  // Capitals centred on a point (the cap height centred vertically).
  void DrawCentred(Mask& mask, const std::string& text, float size, glm::vec2 centre, float tracking = 0.0f) const;
  // Left-aligned at x with the capitals centred on y.
  void DrawLeft(Mask& mask, const std::string& text, float size, glm::vec2 leftMiddle, float tracking = 0.0f) const;

private:
  struct Face;
  std::unique_ptr<Face> face_;
};

// The faces of the interface: Jura in four weights.
// A face is used by one thread at a time: a picture painted on its own
// thread opens its own set from the folder.
struct UiFonts {
  explicit UiFonts(const std::string& fontFolder)
      : folder(fontFolder), light(folder + "/Jura-Light.otf"), medium(folder + "/Jura-Medium.otf"),
        semibold(folder + "/Jura-SemiBold.otf"), bold(folder + "/Jura-Bold.otf") {}
  std::string folder;
  Typeface light, medium, semibold, bold;
};

}  // namespace gen
