#pragma once
// HUDManager: the one place through which screens ask for 2D pieces and
// through which groups of pieces are shown and hidden together.
//
// - Requests: "CreateButton", "CreateTexturedQuad", "CreateOptionsBar" and
//   the player-HUD requests are published on its own bus, to which Init
//   subscribes the object manager; the built object comes back through the
//   result pointer.
// - Layers: named lists of screen objects, each entry holding one reference
//   (tag "HUD"). An object may stand in several layers, or twice in one.
//   Showing or hiding a layer sets the visible flag of its current members;
//   "PlayerHUD" also drives the flag every placed text character copies.
//
// One instance per process, made on first use (text and the fade may ask for
// it before Init). At exit the lists go without releasing their objects.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/EventBus.h"
#include "platform/math/Math.h"

// The names of the HUD layers the game uses.
namespace HudLayer {
constexpr const char* PlayerHud = "PlayerHUD";
constexpr const char* LeavingArea = "LeavingArea";
constexpr const char* FadeEffect = "FadeEffect";
}  // namespace HudLayer

class Button;
class ObjectManager;
class ScreenObject;
class StateMachine;

// Payload of "CreateButton". The button's rectangle runs from its
// bottom-left corner (the anchor's origin + 2 * relPos + pixel offset) to
// corner + (2 * relSize + 2 * pixel size / screen size).
struct ButtonDesc {
  std::string normalTexture;  // also the button's base texture
  std::string hoverTexture;
  std::string clickTexture;
  int32_t anchor = 4;         // a TextAnchor: the screen point the position is measured from
  glm::vec2 relSize{0.0f};    // fractions of the screen
  int32_t width = 300;        // pixels
  int32_t height = 100;
  glm::vec2 relPos{0.0f};     // fractions of the screen
  int32_t x = 0;              // pixels
  int32_t y = 0;              // pixels, upwards
  bool flag = false;          // kept from the request; nothing reads it
  Subscriber* clickListener = nullptr;  // subscribed to the new button's "Click"
  std::string name;           // by which listeners tell buttons apart
};

// Payload of "CreateOptionsBar": centre and size in pixels (y from the top
// edge), the setting shown and the value that fills the bar.
struct OptionsBarDesc {
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  std::string textureName = "OptionsBar";
  float* target = nullptr;
  float maximum = 0.0f;
};

class HUDManager : public Publisher {
public:
  static constexpr const char* kTag = "HUD";
  // Depth of the quads asked for with CreateTexturedQuad: behind text and
  // the bars (0), in front of menu backgrounds (0.05).
  static constexpr float kQuadDepth = 0.01f;

  static HUDManager* Instance();

  HUDManager();
  ~HUDManager();
  HUDManager(const HUDManager&) = delete;
  HUDManager& operator=(const HUDManager&) = delete;

  // Keeps both and subscribes the object manager to the requests.
  void Init(ObjectManager* objectManager, StateMachine* stateMachine);
  // Before the object manager goes: every layer is cleared (its references
  // released) and the object manager is unsubscribed and forgotten. The
  // player HUD is visible again.
  void Shutdown();

  // Null when nobody built one (before Init).
  Button* CreateButton(const std::string& normalTexture, const std::string& hoverTexture,
                       const std::string& clickTexture, glm::vec2 relSize, glm::vec2 relPos, int32_t width,
                       int32_t height, int32_t x, int32_t y, int32_t anchor, Subscriber* clickListener,
                       const std::string& name, bool flag);
  // Centre and size in pixels (y from the top edge), at kQuadDepth.
  ScreenObject* CreateTexturedQuad(float width, float height, float x, float y, const std::string& textureName);
  // The maximum is copied now: changing it later does not change the bar.
  void CreateOptionsBar(float width, float height, float x, float y, float* target, const float* maximum);

  // Appends and holds (tag "HUD").
  void AddToLayer(const std::string& name, ScreenObject* object);
  // Takes out every entry of the object; one reference is released when at
  // least one entry went (none otherwise).
  void RemoveFromLayer(const std::string& name, ScreenObject* object);
  // One release per entry, in list order (an object whose count reaches 0
  // is deleted); the layer is empty afterwards.
  void ClearLayer(const std::string& name);
  void ShowLayer(const std::string& name);
  void HideLayer(const std::string& name);
  // "DestroyGameObject" on this bus for every object of the HUD object layer,
  // in list order; the object manager queues each.
  void DestroyAllScreenObjects();

  // A name not used before is an empty layer.
  const std::vector<ScreenObject*>& Layer(const std::string& name);
  bool IsPlayerHudVisible() const { return playerHudVisible_; }
  ObjectManager* GetObjectManager() const { return objectManager_; }
  StateMachine* GetStateMachine() const { return stateMachine_; }

private:
  void SetLayerVisible(const std::string& name, bool visible);

  bool playerHudVisible_ = true;
  std::unordered_map<std::string, std::vector<ScreenObject*>> layers_;
  ObjectManager* objectManager_ = nullptr;
  StateMachine* stateMachine_ = nullptr;
};
