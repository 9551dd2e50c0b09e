// The object manager's target-marker factory: a Target with its icon, edge
// arrow, lead icon (enemies only) and lock icon for every object the player
// may target, and the orange diamond on the nearest space station. Markers
// and their quads live in layer 13.

#include <cfloat>

#include "core/Events.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/text/ScreenObject.h"
#include "ships/PlayerShip.h"
#include "ships/Target.h"
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

// Each marker request event is tied to one constant row of looks, and BuildMarker turns that row
// and the requested object into a Target with its quads. The quads and then the marker are handed
// to the manager, and the object keeps a pointer to its marker. TargetStation takes the same
// route: it picks a station, sends the diamond request through the station's own bus and then
// reads the marker back from the station to recolour it. That only works because BuildMarker
// stores the marker on the object before it returns.
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kAllyGreen{0.1f, 1.0f, 0.1f, 1.0f};
constexpr glm::vec4 kStationOrange{1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
constexpr glm::vec3 kArrowScale{0.05f, 0.075f, 0.05f};
constexpr glm::vec3 kWarpArrowScale{0.25f, 0.25f, 0.25f};

// One row of looks for a marker. The row handlers keep references to these rows, so a row must
// live as long as the program, as the namespace constants below do.
struct Kind {
  MarkerKind kind;
  const char* icon;
  float iconSize;
  const char* arrow;
  glm::vec2 arrowSize;
  glm::vec3 arrowScale;
  glm::vec4 arrowTint;
  glm::vec4 colour;
  bool lead;
};

const Kind kEnemy{MarkerKind::Enemy, "EnemyOutline", 100, "BlankTracker", {50, 40}, kArrowScale, kWhite, kWhite, true};
const Kind kObjective{MarkerKind::Objective, "TargetObjective", 100, "TrackObjective", {50, 40}, kArrowScale, kWhite,
                      kWhite, false};
const Kind kDiamond{MarkerKind::Diamond, "TargetStation", 100, "TargetStation", {50, 40}, kArrowScale, kWhite, kWhite,
                    false};
const Kind kWarp{MarkerKind::Warp, "TargetObjective", 100, "TrackWarp", {100, 100}, kWarpArrowScale, kWhite, kWhite,
                 false};
const Kind kAlly{MarkerKind::Ally, "TargetObjective", 25, "BlankTracker", {50, 40}, kArrowScale, kAllyGreen, kAllyGreen,
                 false};

// A quad at the screen centre on "CenterQuad" with the shared sampler.
ScreenObject* MarkerQuad(ObjectManager& om, float w, float h, const char* texture) {
  RenderRecord* record = om.Factory().MakeRecord("ScreenSpace", texture, "CenterQuad");
  if (AssetManager* assets = om.Assets()) record->sampler = assets->GetSampler();
  return om.Factory().CreateScreenObject(w, h, ScreenWidth / 2, ScreenHeight / 2, 0.0f, record);
}

// Layer 13; the manager hears its "DestroyGameObject"; the marker holds it.
void AddQuad(ObjectManager& om, ScreenObject* quad) {
  // Call this only after the marker has been given the quad. The last line gives up the creator's
  // reference, and from then on the layer and the marker are what keep the quad.
  quad->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(quad, ObjectLayer::WorldMarkers);
  quad->Release(ObjectManager::kTag);
}

void SetVisible(ScreenObject* quad, bool visible) {
  if (RenderRecord* r = quad->GetRenderRecord()) r->visible = visible;
}

Target* BuildMarker(ObjectManager& om, GameObject* object, const Kind& k) {
  auto* marker = new Target;
  marker->SetKind(k.kind);
  marker->SetTracked(object);

  ScreenObject* icon = MarkerQuad(om, k.iconSize, k.iconSize, k.icon);
  icon->SetPivot(0.0f, 1.0f);
  icon->SetBaseTexture(icon->GetRenderRecord()->texture);
  marker->SetIcon(icon);
  AddQuad(om, icon);

  ScreenObject* arrow = MarkerQuad(om, k.arrowSize.x, k.arrowSize.y, k.arrow);
  arrow->SetPivot(0.0f, 1.0f);
  arrow->SetScale(&k.arrowScale);
  arrow->SetColor(k.arrowTint);
  if (k.kind == MarkerKind::Warp) {
    // The position in this list is the frame number used by the steps below. The six steps show
    // frames 0, 1, 2, 3, 0, 3 for 0.25 each, so one round takes 1.5.
    std::vector<Texture*> frames;
    if (AssetManager* assets = om.Assets())
      for (const char* key : {"TrackWarp_Step_0", "TrackWarp_Step_1", "TrackWarp_Step_2", "TrackWarp_Step_3"})
        frames.push_back(assets->GetTexture(key));
    marker->SetAnimation(std::move(frames), {{0, 0.25f}, {1, 0.25f}, {2, 0.25f}, {3, 0.25f}, {0, 0.25f}, {3, 0.25f}});
  }
  marker->SetEdgeArrow(arrow);
  AddQuad(om, arrow);

  if (k.lead) {
    ScreenObject* lead = MarkerQuad(om, 10, 10, "LeadIndicator");
    lead->SetSizePixels(20, 20);
    lead->SetColor(kWhite);
    marker->SetLeadIcon(lead);
    AddQuad(om, lead);
  }

  // The lock icon is heard like the others, so that a dead marker leaves none.
  ScreenObject* lock = MarkerQuad(om, 20, 20, "missileLockTex");
  const glm::vec3 one(1.0f);
  lock->SetScale(&one);
  SetVisible(lock, false);
  marker->SetLockIcon(lock);
  AddQuad(om, lock);

  // The manager's player may be absent or of another type, so the type is tested before the cast.
  // Without a player ship the marker is still built, just not tied to one.
  Object* first = om.Player();
  if (first && first->IsType(ObjectTypeId::PlayerShip)) marker->SetPlayerShip(static_cast<PlayerShip*>(first));
  marker->SetColor(k.colour);
  SetVisible(icon, false);
  SetVisible(arrow, false);
  if (InputManager* input = om.Input()) marker->SubscribeInput(input);
  marker->SubscribeOnce(&om, ev::DestroyGameObject);
  // TargetStation reads this pointer right after its request. A second request for the same object
  // builds another marker and points the object at the newer one.
  object->SetTargetMarker(marker);
  om.AddObject(marker, ObjectLayer::WorldMarkers);
  marker->Release(ObjectManager::kTag);
  return marker;
}

// The kind is captured by reference, so pass one of the constant rows and never a temporary. The
// payload goes through void pointers back to Object, because its declared type is only what the
// event promises; the type test then decides whether it may be treated as a GameObject.
void OnMark(ObjectManager& om, EventName<GameObject> event, const Kind& kind) {
  om.Rows().On(event, [&om, &kind](GameObject* object, Publisher*, void*) {
    // Only game objects carry a marker; the payload may be any object.
    auto* any = static_cast<Object*>(static_cast<void*>(object));
    if (any && any->IsType(ObjectTypeId::GameObject)) BuildMarker(om, static_cast<GameObject*>(any), kind);
  });
}

void TargetStation(ObjectManager& om) {
  const Object* player = om.Player();
  if (!player) return;
  GameObject* nearest = nullptr;
  float best = FLT_MAX;
  for (Object* o : om.GetLayer(ObjectLayer::WorldItems)) {
    if (o->GetType() != ObjectTypeId::SpaceStation) continue;
    const glm::vec3 d = o->Position() - player->Position();
    // Squared distances order the stations just as real ones do, without a root: stations 3 and 4
    // units away compare as 9 and 16. On a tie the station found first stays, and the null test
    // accepts the first one whatever its distance.
    const float distance = glm::dot(d, d);
    if (!nearest || distance < best) {
      nearest = static_cast<GameObject*>(o);
      best = distance;
    }
  }
  if (!nearest) return;
  nearest->SetTargetable(true);
  // The request must be answered within this call, since the marker is read back on the next
  // statement. It is built from the white diamond row and only then turned orange.
  om.SelfRouted(nearest, ev::CreateTargetDiamond, nearest);
  // Every request adds one more marker to the station (it never dies).
  if (Object* marker = nearest->GetTargetMarker(); marker && marker->IsType(ObjectTypeId::Target))
    static_cast<Target*>(marker)->SetColor(kStationOrange);
}

}  // namespace

void RegisterMarkerRows(ObjectManager& om) {
  OnMark(om, ev::CreateTarget, kEnemy);
  OnMark(om, ev::CreateTargetObjective, kObjective);
  OnMark(om, ev::CreateTargetDiamond, kDiamond);
  OnMark(om, ev::CreateTargetWarp, kWarp);
  OnMark(om, ev::CreateTargetAlly, kAlly);
  om.Rows().On(ev::TargetStation, [&om](void*, Publisher*, void*) { TargetStation(om); });
}
