#pragma once
// The interface's palette and the few painting steps every HUD and menu
// picture shares.

#include <glm/glm.hpp>

#include "Canvas.h"
#include "Mask.h"
#include "Paint.h"

namespace gen::ui {

// Cyan on deep space blue, amber for caution, red for danger, green for allies.
inline const glm::vec4 kCyan{0.42f, 0.88f, 1.0f, 1.0f};
inline const glm::vec4 kCyanBright{0.72f, 0.96f, 1.0f, 1.0f};
inline const glm::vec4 kCyanDim{0.2f, 0.52f, 0.68f, 1.0f};
inline const glm::vec4 kNavy{0.025f, 0.065f, 0.12f, 1.0f};
inline const glm::vec4 kNavyLight{0.06f, 0.16f, 0.26f, 1.0f};
inline const glm::vec4 kInk{0.86f, 0.94f, 1.0f, 1.0f};
inline const glm::vec4 kAmber{1.0f, 0.72f, 0.22f, 1.0f};
inline const glm::vec4 kRed{1.0f, 0.3f, 0.24f, 1.0f};
inline const glm::vec4 kGreen{0.42f, 1.0f, 0.56f, 1.0f};
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kShade{0.0f, 0.02f, 0.05f, 1.0f};

inline glm::vec4 Alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, c.a * a}; }

inline Canvas Clear(int w, int h) { return Canvas(w, h, glm::vec4(0.0f)); }

// The mask in a colour over a thin dark rim that keeps it readable on
// bright backgrounds.
inline void Outlined(Canvas& c, const Mask& m, const glm::vec4& colour, float rimAlpha = 0.5f, float rim = 1.25f) {
  Paint(c, m.Grown(rim), Alpha(kShade, rimAlpha));
  Paint(c, m, colour);
}

}  // namespace gen::ui
