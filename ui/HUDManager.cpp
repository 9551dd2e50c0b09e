/*
 * Passes requests for 2D pieces on to the object manager and keeps named, reference-holding groups
 * of them. A Create call fills a description on the stack, publishes it and reads the result
 * pointer as soon as Publish returns. The groups are separate from the object manager's own HUD
 * list: destroying pieces goes through that list, while showing, hiding and clearing work on the
 * groups here.
 */
#include "ui/HUDManager.h"

#include <algorithm>

#include "core/Events.h"
#include "graphics/text/ScreenObject.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

// Null until the first call of Instance, and again once that instance is destroyed.
HUDManager* gInstance = nullptr;

// What Init subscribes the object manager to. The four of the second row are
// never published by the game.
const char* const kRequests[] = {
    ev::CreateButton,    ev::CreateHealthBar, ev::CreateShieldBar,     ev::CreateSpeedBar, ev::CreateMouseReticle,
    ev::CreateAllyCommandsHUD, ev::CreateRadial, ev::CreateTexturedQuad, ev::CreateOptionsBar, ev::CreateTiledQuad,
    ev::CreateEnemyIcon, ev::CreateStationIcon, ev::DestroyGameObject,
};



}  // namespace

HUDManager* HUDManager::Instance() {
  static HUDManager instance;
  if (!gInstance) {
    gInstance = &instance;
    // Every text character placed from now on copies the player HUD's flag.
    ScreenText::SetPlayerHudVisibleFlag(&instance.playerHudVisible_);
  }
  return gInstance;
}

HUDManager::HUDManager() = default;

// Only the shared instance lent its flag to the texts, so only it withdraws the pointer; another
// HUDManager going away must not cut it off.
HUDManager::~HUDManager() {
  if (this != gInstance) return;
  ScreenText::SetPlayerHudVisibleFlag(nullptr);
  gInstance = nullptr;
}

// Changing to another object manager unsubscribes the old one first, so that it no longer answers
// requests. Passing null only detaches.
void HUDManager::Init(ObjectManager* objectManager, StateMachine* stateMachine) {
  if (objectManager_ && objectManager_ != objectManager)
    for (const char* name : kRequests) Unsubscribe(objectManager_, name);
  objectManager_ = objectManager;
  stateMachine_ = stateMachine;
  if (objectManager_)
    for (const char* name : kRequests) SubscribeOnce(objectManager_, name);
}

// The names are copied because releasing objects can run destructors that add layers, which would
// invalidate an iteration over the map.
void HUDManager::Shutdown() {
  std::vector<std::string> names;
  names.reserve(layers_.size());
  for (const auto& [name, list] : layers_) names.push_back(name);
  for (const std::string& name : names) ClearLayer(name);
  if (objectManager_)
    for (const char* name : kRequests) Unsubscribe(objectManager_, name);
  objectManager_ = nullptr;
  stateMachine_ = nullptr;
  playerHudVisible_ = true;
}

Button* HUDManager::CreateButton(const std::string& normalTexture, const std::string& hoverTexture,
                                 const std::string& clickTexture, glm::vec2 relSize, glm::vec2 relPos,
                                 int32_t width, int32_t height, int32_t x, int32_t y, int32_t anchor,
                                 Subscriber* clickListener, const std::string& name, bool flag) {
  ButtonDesc desc;
  desc.normalTexture = normalTexture;
  desc.hoverTexture = hoverTexture;
  desc.clickTexture = clickTexture;
  desc.anchor = anchor;
  desc.relSize = relSize;
  desc.width = width;
  desc.height = height;
  desc.relPos = relPos;
  desc.x = x;
  desc.y = y;
  desc.flag = flag;
  desc.clickListener = clickListener;
  desc.name = name;
  Button* button = nullptr;
  Publish(ev::CreateButton, &desc, &button);
  return button;
}

ScreenObject* HUDManager::CreateTexturedQuad(float width, float height, float x, float y,
                                             const std::string& textureName) {
  TexturedQuadDesc desc;
  desc.width = width;
  desc.height = height;
  desc.x = x;
  desc.y = y;
  desc.depth = kQuadDepth;
  desc.textureName = textureName;
  ScreenObject* quad = nullptr;
  Publish(ev::CreateTexturedQuad, &desc, &quad);
  return quad;
}

void HUDManager::CreateOptionsBar(float width, float height, float x, float y, float* target,
                                  const float* maximum) {
  OptionsBarDesc desc;
  desc.width = width;
  desc.height = height;
  desc.x = x;
  desc.y = y;
  desc.target = target;
  // Without a maximum the bar is asked for with 0. The target, unlike the maximum, is passed on as
  // a pointer.
  desc.maximum = maximum ? *maximum : 0.0f;
  Publish(ev::CreateOptionsBar, &desc);
}

void HUDManager::AddToLayer(const std::string& name, ScreenObject* object) {
  if (!object) return;
  layers_[name].push_back(object);
  object->AddRef(kTag);
}

void HUDManager::RemoveFromLayer(const std::string& name, ScreenObject* object) {
  auto it = layers_.find(name);
  if (it == layers_.end() || !object) return;
  std::vector<ScreenObject*>& list = it->second;
  // Moves the other entries forward in their order, so an object listed twice loses both places in
  // one pass.
  const auto end = std::remove(list.begin(), list.end(), object);
  if (end == list.end()) return;  // not a member: nothing was held for it here
  list.erase(end, list.end());
  // Comes last because it may delete the object, whose destructor may use the layers; by now the
  // list no longer names it.
  object->Release(kTag);
}

void HUDManager::ClearLayer(const std::string& name) {
  auto it = layers_.find(name);
  if (it == layers_.end()) return;
  // Taken out first: a destructor that runs here may use the layers.
  std::vector<ScreenObject*> list;
  // The map keeps the name with an empty list, and whatever is added during the releases lands in
  // that list and stays.
  list.swap(it->second);
  for (ScreenObject* object : list) object->Release(kTag);
}

void HUDManager::SetLayerVisible(const std::string& name, bool visible) {
  // Set before the lookup, so the flag for the texts changes even when no piece was ever put into
  // the player HUD layer.
  if (name == HudLayer::PlayerHud) playerHudVisible_ = visible;
  auto it = layers_.find(name);
  if (it == layers_.end()) return;
  for (ScreenObject* object : it->second)
    if (RenderRecord* record = object->GetRenderRecord()) record->visible = visible;
}

void HUDManager::ShowLayer(const std::string& name) { SetLayerVisible(name, true); }

void HUDManager::HideLayer(const std::string& name) { SetLayerVisible(name, false); }

// Does nothing before Init. References held by the named layers are not dropped here, so a screen
// that filled one has to clear it as well.
void HUDManager::DestroyAllScreenObjects() {
  if (!objectManager_) return;
  // Queuing leaves the list as it is, so it can be walked while publishing.
  for (Object* object : objectManager_->GetLayer(ObjectLayer::Hud)) Publish(ev::DestroyGameObject, object);
}

// The reference is to the live list: adding or removing members while walking it invalidates the
// iteration.
const std::vector<ScreenObject*>& HUDManager::Layer(const std::string& name) { return layers_[name]; }
