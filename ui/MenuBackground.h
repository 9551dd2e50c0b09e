#pragma once
// The menus' background: up to five full-screen pictures at depth 0.05,
// "MenuLayer5" (the front frame, main menu only) to "MenuLayer1" (the back
// picture). At equal depth the first drawn wins, so they are made front to
// back. Layers 2, 3 and 4 are larger than the screen and drift against the
// mouse; 1 and 5 keep a 16:9 picture at full height from the left edge.

#include <array>
#include <cstddef>
#include <cstdint>

class Publisher;
class ScreenObject;
class Subscriber;
struct MouseMoveEvent;

class MenuBackground {
public:
  static constexpr const char* kTag = "MenuBackground";
  static constexpr float kDepth = 0.05f;

  // How far a drifting layer moves across the whole screen, in pixels.
  struct Drift {
    int layer;  // 2, 3 or 4
    int across;
    int upDown;
  };
  static constexpr std::array<Drift, 3> kDrifts{{{3, 25, 21}, {2, 75, 37}, {4, 300, 150}}};

  MenuBackground() = default;
  ~MenuBackground();
  MenuBackground(const MenuBackground&) = delete;
  MenuBackground& operator=(const MenuBackground&) = delete;

  // The pictures from the object manager's "CreateTexturedQuad" (sender the
  // asking state), each held (tag "MenuBackground"); the front frame only
  // withFront. mouse: the input manager's position (x, y), or null.
  void Build(Subscriber* objects, Publisher* sender, bool withFront, const int32_t* mouse);
  // Lets the pictures go (the screen objects leave with the screen).
  void Release();
  // "MouseMove": x outside 0 .. 9000 counts as 0.
  void OnMouseMove(const MouseMoveEvent& move);
  // The drifting layers follow the last mouse position.
  void Update();

  ScreenObject* Layer(int number) const { return layers_[static_cast<size_t>(number - 1)]; }
  int32_t MouseX() const { return mouseX_; }
  int32_t MouseY() const { return mouseY_; }

  // The drift position of a layer in NDC for a mouse position (pixels, y
  // downwards): whole pixels of offset, less the object's pivot times scale.
  static float DriftX(int32_t mouseX, float width, int across, float pivotX, float scaleX);
  static float DriftY(int32_t mouseY, float height, int upDown, float pivotY, float scaleY);

private:
  std::array<ScreenObject*, 5> layers_{};
  int32_t mouseX_ = 0, mouseY_ = 0;
};
