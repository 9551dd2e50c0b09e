/*
 * Keeps a set of screen quads on a tracked object: an icon over it, an arrow when it is off
 * screen, a lead icon and a lock icon. Each Update copies the object's position, colours the
 * quads, projects the point through the active camera and finally hides what the ship's state or
 * the mission rules out. Key events let the enemy markers compete to be the player's target, using
 * the screen distance left by the last Place. The quads, the object and the player ship are held
 * by reference. A marker ends through Detach, or through Die when its object is no longer alive,
 * and detached_ keeps either from running again.
 */
#include "ships/Target.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Events.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/render/Camera.h"
#include "graphics/text/ScreenObject.h"
#include "ships/PlayerShip.h"
#include "ships/SwarmLauncher.h"
#include "ships/Weapon.h"

namespace {

// Clip-space w below this counts as behind the camera (no divide by it).
constexpr float kMinClipW = 1e-4f;
// Shots of the lead computation: 50 units a frame at 60 frames a second.
constexpr float kShotSpeed = 50.0f * 60.0f;
// At 3000 units a second this hides the lead icon beyond 4500 units.
constexpr float kLeadTimeLimit = 1.5f;

void SetVisible(ScreenObject* quad, bool visible) {
  if (!quad) return;
  if (RenderRecord* r = quad->GetRenderRecord()) r->visible = visible;
}

// The new quad is held before the old one is released, so setting the same quad again cannot
// delete it. Null just empties the slot.
void Hold(ScreenObject*& slot, ScreenObject* quad) {
  if (quad) quad->AddRef(Target::kTag);
  if (slot) slot->Release(Target::kTag);
  slot = quad;
}

// Colour into floats 16-19 with the colour switch (colour mode 1).
void Tint(ScreenObject* quad, const glm::vec4& rgba) {
  if (quad) quad->SetColor(rgba);
}

void SetColourMode(ScreenObject* quad, float mode) {
  if (!quad) return;
  if (RenderRecord* r = quad->GetRenderRecord()) r->pixelBlock[2][0] = mode;
}

void SetAlphaOf(ScreenObject* quad, float alpha) {
  if (!quad) return;
  if (RenderRecord* r = quad->GetRenderRecord()) r->pixelBlock[RenderRecord::kColorRow].w = alpha;
}

// A pixel coordinate made whole; values far off screen are clamped first, so
// the conversion is always defined.
float WholePixels(float pixels, float size) {
  // Clamping would let a NaN through, so it is caught first.
  if (!std::isfinite(pixels)) return 0.0f;
  return std::trunc(std::clamp(pixels, -16.0f * size, 17.0f * size));
}

// NDC of a quad whose pixel coordinates (from the bottom-left corner) are
// made whole, lowered by its half height.
glm::vec2 PixelSnapped(const glm::vec2& pixels, const ScreenObject& quad) {
  // On a width of 1920, x = 960.7 becomes 960 and then NDC 0. The quad's current scale enters into
  // y, so a caller must set the scale before asking for the position.
  return {WholePixels(pixels.x, ScreenWidth) / ScreenWidth * 2.0f - 1.0f,
          WholePixels(pixels.y, ScreenHeight) / ScreenHeight * 2.0f - 1.0f - quad.Scale().y * 0.5f};
}

void PlaceAt(ScreenObject* quad, const glm::vec2& ndc) {
  const glm::vec3 p(ndc, quad->Position().z);
  quad->SetPosition(&p);
}

}  // namespace

// The marker's own record stays invisible; what the player sees are the quads.
Target::Target() {
  SetRenderRecord(new RenderRecord);
  renderRecord->visible = false;
}

Target::~Target() {
  // The input holds a reference per subscription, so it never calls a
  // deleted marker; the links go here if Detach never ran.
  SetTracked(nullptr);
  SetPlayerShip(nullptr);
  ReleaseQuads();
}

void Target::ReleaseQuads() {
  Hold(icon_, nullptr);
  Hold(edgeArrow_, nullptr);
  Hold(leadIcon_, nullptr);
  Hold(lockIcon_, nullptr);
}

// Same order as in Hold: take the new reference first, so setting the same object twice is
// harmless.
void Target::SetTracked(GameObject* object) {
  if (object) object->AddRef(kTag);
  if (tracked_) tracked_->Release(kTag);
  tracked_ = object;
}

void Target::SetPlayerShip(PlayerShip* ship) {
  if (ship) ship->AddRef(kTag);
  if (playerShip_) playerShip_->Release(kTag);
  playerShip_ = ship;
}

void Target::SetIcon(ScreenObject* quad) { Hold(icon_, quad); }
void Target::SetEdgeArrow(ScreenObject* quad) { Hold(edgeArrow_, quad); }
void Target::SetLeadIcon(ScreenObject* quad) { Hold(leadIcon_, quad); }
void Target::SetLockIcon(ScreenObject* quad) { Hold(lockIcon_, quad); }

void Target::SetAnimation(std::vector<Texture*> textures, std::vector<MarkerFrame> frames) {
  textures_ = std::move(textures);
  frames_ = std::move(frames);
  animated_ = !frames_.empty();
}

// The alpha given here does not last: Update writes its own into colour_ when it colours the
// marker.
void Target::SetColor(const glm::vec4& rgba) { colour_ = rgba; }

void Target::SubscribeInput(Publisher* input) {
  // A second call is ignored, which keeps the references at exactly two, matching the two releases
  // in UnsubscribeInput.
  if (!input || input_) return;
  input_ = input;
  input->Subscribe(this, ev::KeyDown);
  AddRef(kInputTag);
  input->Subscribe(this, ev::KeyUp);
  AddRef(kInputTag);
}

void Target::UnsubscribeInput() {
  Publisher* input = input_;
  if (!input) return;
  // Cleared before the releases, as no member may be touched after the last one; a repeated call
  // then finds nothing to do.
  input_ = nullptr;
  input->Unsubscribe(this, ev::KeyDown);
  input->Unsubscribe(this, ev::KeyUp);
  Release(kInputTag);
  Release(kInputTag);  // may delete the marker
}

bool Target::IsPlayersTarget() const { return playerShip_ && playerShip_->GetTarget() == this; }

// The lock icon is left as it is.
void Target::HideAll() {
  SetVisible(leadIcon_, false);
  SetVisible(icon_, false);
  SetVisible(edgeArrow_, false);
}

// Cuts the links by which others reach the marker. Its own holds on the object, the ship and the
// quads stay until the destructor.
void Target::Detach() {
  if (detached_) return;
  detached_ = true;
  // The player may have chosen another marker since, so the target is cleared only if it is this
  // one. The same goes for the object's marker below.
  if (IsPlayersTarget()) playerShip_->SetTarget(nullptr);
  if (tracked_ && tracked_->GetTargetMarker() == this) tracked_->SetTargetMarker(nullptr);
  UnsubscribeInput();  // last: it may let go of the marker's last references
}

bool Target::IsLocked() const {
  if (!tracked_ || !tracked_->IsAlive() || !tracked_->IsType(ObjectTypeId::Ship) || !playerShip_) return false;
  for (const Weapon* weapon : playerShip_->GetWeapons()) {
    if (weapon->GetType() == ObjectTypeId::MissileLauncher && weapon->IsLocked() &&
        weapon->GetLockTarget() == tracked_)
      return true;
    // A missile launcher has one lock target, but a swarm launcher has a list, which stays empty
    // until its lock delay has passed.
    if (weapon->GetType() == ObjectTypeId::SwarmLauncher) {
      const std::vector<GameObject*> locked = static_cast<const SwarmLauncher*>(weapon)->GetLockedTargets();
      if (std::find(locked.begin(), locked.end(), tracked_) != locked.end()) return true;
    }
  }
  return false;
}

// Each subscribed marker runs this on the same key press and takes over if it lies nearer the
// screen centre than the current target. With distances 0.6, 0.2 and 0.4 the first takes the
// target, the second replaces it and the third leaves it, so the order of the calls does not
// matter.
void Target::TrySelect() {
  if (kind_ != MarkerKind::Enemy || !tracked_ || !tracked_->IsTargetable() || !playerShip_) return;
  Object* current = playerShip_->GetTarget();
  if (!current || !current->IsType(ObjectTypeId::Target)) {
    if (IsOnScreen()) playerShip_->SetTarget(this);
    return;
  }
  if (current == this || !IsOnScreen()) return;
  // The type check above makes this cast valid, since a ship's target can be any Object.
  const auto* other = static_cast<const Target*>(current);
  if (!other->IsOnScreen() || other->GetScreenDistance() > screenDistance_) playerShip_->SetTarget(this);
}

void Target::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  if (detached_ || !data) return;
  const uint8_t code = static_cast<const InputEvent*>(data)->code;
  if (code != kTab && code != kKeyT) return;
  if (std::strcmp(eventName, ev::KeyDown) == 0) {
    TrySelect();
  } else if (std::strcmp(eventName, ev::KeyUp) == 0) {
    if (playerShip_) playerShip_->UpdateTargetLock();
    // Markers that were not chosen get a plain look, which lasts until the next Update colours
    // them.
    if (!IsPlayersTarget()) {
      SetColourMode(edgeArrow_, 0.0f);
      SetColourMode(icon_, 1.0f);
      SetAlphaOf(edgeArrow_, 1.0f);
      SetAlphaOf(icon_, 1.0f);
    }
  }
}

void Target::Animate(float dt) {
  if (!animated_) return;
  frameTimer_ -= dt;
  // At most one frame is advanced per call, however long dt is, and the time left over is dropped.
  if (frameTimer_ < 0.0f && !frames_.empty()) {
    // The counter keeps growing and the modulo wraps it: with 3 frames, count 4 shows frame 1. A
    // texture index out of range keeps the current texture.
    const MarkerFrame& frame = frames_[static_cast<size_t>(frameCounter_) % frames_.size()];
    if (frame.textureIndex >= 0 && static_cast<size_t>(frame.textureIndex) < textures_.size())
      currentTexture_ = textures_[static_cast<size_t>(frame.textureIndex)];
    ++frameCounter_;
    frameTimer_ = frame.duration;
  }
  if (edgeArrow_)
    if (RenderRecord* r = edgeArrow_->GetRenderRecord()) r->texture = currentTexture_;
}

void Target::ColourByDistance() {
  const float d = playerShip_ ? glm::length(playerShip_->Position() - position) : 0.0f;
  SetColourMode(icon_, 1.0f);
  SetColourMode(edgeArrow_, 1.0f);
  const bool fades = kind_ == MarkerKind::Enemy || kind_ == MarkerKind::Ally;
  // An enemy 5000 units away gets (1500 - 500) / 1500 = 0.67; kFarAlpha is the floor. Without a
  // player ship the distance is 0 and the alpha 1.
  const float a = fades ? std::clamp((1500.0f - d / 10.0f) / 1500.0f, kFarAlpha, 1.0f) : kOtherAlpha;
  // The alpha of the last frame shows now; the new one next frame.
  Tint(icon_, colour_);
  Tint(edgeArrow_, colour_);
  colour_.a = a;
  alpha_ = a;
}

// Needs a tracked object, which Update has checked. Update has also hidden the icon already, so
// each early return leaves it hidden.
void Target::PlaceLeadIcon(const Camera& camera) {
  if (!leadIcon_ || !playerShip_ || !tracked_->IsType(ObjectTypeId::Ship)) return;
  const glm::vec3 player = playerShip_->Position();
  const float t = glm::length(player - position) / kShotSpeed;
  const glm::vec3 up = math::Rotate(glm::vec3(0.0f, 1.0f, 0.0f), playerShip_->Orientation());
  // The flight time comes from the present distance and is not refined for the object's movement:
  // at 1500 units it is 0.5 s, so the aim point lies half a second of velocity ahead, raised by
  // the camera height along the player's up axis.
  const glm::vec3 aim = tracked_->Position() + tracked_->GetVelocity() * t + up * playerShip_->GetCameraHeight();
  const glm::vec4 clip = camera.projection * camera.view * glm::vec4(aim, 1.0f);
  const glm::vec3 forward = math::Rotate(glm::vec3(0.0f, 0.0f, 1.0f), playerShip_->Orientation());
  const bool ahead = glm::dot(tracked_->Position() - player, forward) > 0.0f;
  // The test on w comes first, so the division by it is never reached with a zero.
  if (clip.w <= kMinClipW || t > kLeadTimeLimit || clip.z / clip.w <= 0.0f || !ahead) return;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Pixels from the top-left, turned to the bottom-left before they are made whole.
  const float px = (ndc.x + 1.0f) * 0.5f * ScreenWidth;
  const float py = (1.0f - ndc.y) * 0.5f * ScreenHeight;
  PlaceAt(leadIcon_, PixelSnapped({px, ScreenHeight - py}, *leadIcon_));
  Tint(leadIcon_, IsPlayersTarget() ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(1.0f));
  SetVisible(leadIcon_, true);
}

void Target::Place(const Camera& camera) {
  const glm::vec4 clip = camera.projection * camera.view * glm::vec4(position, 1.0f);
  const bool behind = clip.w < kMinClipW;
  // Without a usable w only the direction counts: the point's own x and y.
  const glm::vec2 ndc = behind && clip.w > -kMinClipW ? glm::vec2(clip) : glm::vec2(clip) / clip.w;
  const bool offScreen = behind || ndc.x < -1.0f || ndc.x > 1.0f || ndc.y < -1.0f || ndc.y > 1.0f;
  if (offScreen) {
    SetVisible(lockIcon_, false);
    SetVisible(icon_, false);
    SetVisible(edgeArrow_, true);
    glm::vec2 d = math::SafeNormalize(glm::vec3(2.0f * ndc.x - 1.0f, 2.0f * ndc.y - 1.0f, 0.0f));
    // Dividing by a negative w mirrors both axes, so the direction is turned round for a point
    // behind the camera.
    if (clip.w < 0.0f) d = -d;
    if (edgeArrow_) {
      const float f = kind_ == MarkerKind::Warp ? kWarpArrowRadius : kArrowRadius;
      const glm::vec3 p(d * f * 2.0f, edgeArrow_->Position().z);
      edgeArrow_->SetPosition(&p);
      // With x as the first argument the angle is measured from straight up: (0, 1) gives no turn
      // and (1, 0) a quarter turn.
      const glm::quat turn = math::AxisAngle(glm::vec3(0.0f, 0.0f, -1.0f), std::atan2(d.x, d.y));
      edgeArrow_->SetOrientation(&turn);
    }
    // A length is never negative, so -1 cannot be mistaken for a distance on screen, which runs
    // from 0 at the centre to about 1.41 in a corner.
    screenDistance_ = -1.0f;
    return;
  }
  screenDistance_ = glm::length(ndc);
  SetVisible(icon_, true);
  SetVisible(edgeArrow_, false);
  float radius = tracked_->GetProxy() ? tracked_->GetProxy()->radius : 0.0f;
  if (tracked_->GetType() == ObjectTypeId::Cruiser) radius *= 3.0f;
  // Shrinks with depth and grows with the object: radius 400 at w = 1000 gives 0.25 * 0.5 = 0.125,
  // a cruiser of that radius 0.375. Without a proxy the radius is 0 and minScale_ applies. Here w
  // is at least kMinClipW.
  const float s = std::max(minScale_, 250.0f / clip.w * (radius / 800.0f));
  const glm::vec2 pixels((ndc.x + 1.0f) * 0.5f * ScreenWidth, (ndc.y + 1.0f) * 0.5f * ScreenHeight);
  if (lockIcon_) {
    if (IsLocked()) {
      // Depends on depth alone, not on the object's radius. It is set before PixelSnapped, which
      // reads the scale; the icon below follows the same order.
      const glm::vec3 lockScale(250.0f / clip.w);
      lockIcon_->SetScale(&lockScale);
      PlaceAt(lockIcon_, PixelSnapped(pixels, *lockIcon_));
      SetVisible(lockIcon_, true);
    } else {
      SetVisible(lockIcon_, false);
    }
  }
  if (icon_) {
    const glm::vec3 iconScale(s);
    icon_->SetScale(&iconScale);
    // Lifted in proportion to its size: a scale of 0.1 on a width of 1920 gives 48 pixels, before
    // PixelSnapped takes off the half height.
    PlaceAt(icon_, PixelSnapped(pixels + glm::vec2(0.0f, s * 0.25f * ScreenWidth), *icon_));
  }
}

// Only hides and never shows, so it has to run after the placing. Without a player ship the state
// is -1 and nothing is filtered.
void Target::ApplyMissionFilter() {
  bool hide = false;
  switch (playerShip_ ? playerShip_->GetMissionState() : -1) {
    case 0:  // on a mission
      hide = kind_ == MarkerKind::Objective || kind_ == MarkerKind::Diamond;
      break;
    case 1:  // go to the station
      hide = kind_ == MarkerKind::Enemy || kind_ == MarkerKind::Ally;
      break;
    case 2:  // collection mission
      hide = kind_ == MarkerKind::Diamond;
      break;
    case 3:  // docked
      hide = true;
      break;
    default:
      break;
  }
  if (hide) HideAll();
}

void Target::Die() {
  // Set first, so key events are ignored from here on and the next Update does not start this
  // again.
  detached_ = true;
  if (IsPlayersTarget()) playerShip_->SetTarget(nullptr);
  // Only enemy markers have a lead icon.
  for (ScreenObject* quad : {icon_, edgeArrow_, leadIcon_})
    if (quad) quad->Publish(ev::DestroyGameObject, quad);
  if (lockIcon_) {
    SetVisible(lockIcon_, false);
    lockIcon_->Publish(ev::DestroyGameObject, lockIcon_);
  }
  Publish(ev::DestroyGameObject, this);
  // The marker is held by its layer and the destroy queue from here on.
  UnsubscribeInput();
  if (tracked_ && tracked_->GetTargetMarker() == this) tracked_->SetTargetMarker(nullptr);
  SetPlayerShip(nullptr);
  ReleaseQuads();
}

void Target::Update(float dt) {
  SetVisible(leadIcon_, false);
  if (!tracked_) return;
  if (!tracked_->IsAlive()) {
    // After Detach the object's death starts nothing more here.
    if (!detached_) Die();
    return;
  }
  Animate(dt);
  position = tracked_->Position();
  const RenderRecord* looks = tracked_->GetRenderRecord();
  if (!looks || !looks->visible || !tracked_->IsTargetable()) {
    HideAll();
    SetVisible(lockIcon_, false);
    return;
  }
  if (IsPlayersTarget()) {
    alpha_ = 1.0f;
    colour_.a = 1.0f;
    SetAlphaOf(edgeArrow_, 1.0f);
    SetAlphaOf(icon_, 1.0f);
    // Just the first colour component is raised; the second and third keep the values of the last
    // tint.
    if (icon_)
      if (RenderRecord* r = icon_->GetRenderRecord()) r->pixelBlock[RenderRecord::kColorRow].x = 1.0f;
    SetColourMode(icon_, 1.0f);
  } else {
    ColourByDistance();
  }
  // Without an active camera the quads keep their last place and visibility, apart from the lead
  // icon hidden above.
  if (ActiveCamera) {
    PlaceLeadIcon(*ActiveCamera);
    Place(*ActiveCamera);
  }
  // Comes after Place, which would otherwise show these quads again in the same frame.
  if (playerShip_ && playerShip_->IsDying()) {
    SetVisible(icon_, false);
    SetVisible(edgeArrow_, false);
    SetVisible(lockIcon_, false);
  }
  ApplyMissionFilter();
}
