/*
 * Turns particle-effect XML files into emitter templates and stores them by key. Values are taken
 * by element position, not element name, so the reads in ReadEmitterFile must keep the file's
 * order. A Reader notes a missing or unreadable value and carries on with zeros or empty text; its
 * flag is tested once at the end, and a bad file gives a log entry and no template. LoadAll runs
 * this over the fixed file list.
 */
#include "graphics/effects/ParticleFile.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdlib>

#include "core/DebugConsole.h"
#include "platform/Paths.h"

namespace {

const char* const kChannel = "Effects";

// %d: optional sign and digits after leading blanks; the rest is ignored.
bool ParseInt(const char* text, int& out) {
  if (!text) return false;
  char* end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so a stale ERANGE
  // would reject a good number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  out = static_cast<int>(v);
  return true;
}

// %lf: a decimal after leading blanks, always with '.' whatever the locale;
// the rest is ignored.
bool ParseDecimal(const char* text, float& out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  if (*text == '+') ++text;
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
  if (ec != std::errc() || ptr == text) return false;
  out = static_cast<float>(v);
  return true;
}

// Walks the root's children in order. Once ok turns false nothing here sets it back, so a caller
// may read on through null elements and test it once.
class Reader {
public:
  explicit Reader(const tinyxml2::XMLElement* root) : next_(root ? root->FirstChildElement() : nullptr) {}

  // The next element by position, or null (the file is short).
  const tinyxml2::XMLElement* Next() {
    const tinyxml2::XMLElement* e = next_;
    if (e) next_ = e->NextSiblingElement();
    if (!e) ok = false;
    return e;
  }
  float Decimal(const tinyxml2::XMLElement* e, const char* name) {
    float v = 0.0f;
    if (!e || !ParseDecimal(e->Attribute(name), v)) ok = false;
    return v;
  }
  int Int(const tinyxml2::XMLElement* e, const char* name) {
    int v = 0;
    if (!e || !ParseInt(e->Attribute(name), v)) ok = false;
    return v;
  }
  std::string Text(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e ? e->Attribute(name) : nullptr;
    if (!v) ok = false;
    return v ? v : "";
  }

  bool ok = true;

private:
  const tinyxml2::XMLElement* next_;
};

void LogFailure(const std::string& path) {
  DebugConsole::GetInstance()->Log(path, kChannel);
  DebugConsole::GetInstance()->Log("Effect Failed to Load", kChannel);
}

}  // namespace

const std::vector<std::string>& ParticleEffectFiles() {
  static const std::vector<std::string> files = {
      "./Assets/KV_Particle_Explosion.xml",        "./Assets/KV_Particle_LaserExplosion.xml",
      "./Assets/KV_Particle_SpawnEffect.xml",      "./Assets/KV_Particle_SmallExplosion.xml",
      "./Assets/KV_Particle_SmallLaserExplosion.xml", "./Assets/KV_Particle_SpaceDust.xml",
      "./Assets/KV_Particle_Thruster.xml",         "./Assets/KV_Particle_Booster.xml",
      "./Assets/KV_Missile_Trail.xml",             "./Assets/KV_Bullet_Trail.xml",
      "./Assets/KV_Particle_SpaceClouds.xml",      "./Assets/KV_Particle_ReverseThruster.xml",
      "./Assets/KV_Particle_PickUp.xml",           "./Assets/KV_Particle_ChargeExplosion.xml",
      "./Assets/KV_Charge_Trail.xml",              "./Assets/KV_Particle_Laser_Charge.xml",
      "./Assets/KV_Particle_Warp1.xml",            "./Assets/KV_Particle_Warp2.xml",
      "./Assets/KV_Swarm_Trail.xml",               "./Assets/KV_Particle_BulletImpactExplosion.xml",
      "./Assets/KV_Particle_MissleExplosion.xml",  "./Assets/KV_Particle_BulletShockwave.xml",
      "./Assets/KV_Particle_Sparks.xml",           "./Assets/KV_Particle_Smoke.xml",
      "./Assets/KV_Particle_PurpleWarp.xml",       "./Assets/KV_Particle_FlareSmoke.xml",
      "./Assets/KV_Particle_CruiserWarp.xml",      "./Assets/KV_Particle_MuzzleFlash.xml",
      "./Assets/KV_Particle_SpawnWarp.xml",
  };
  return files;
}

// Cuts by length alone, 9 characters for "./Assets/" and 4 for ".xml":
// "./Assets/KV_Missile_Trail.xml" gives "KV_Missile_Trail". The size test keeps the subtraction
// from wrapping below zero; the empty key it returns makes ReadEmitterFile fail.
std::string ParticleTemplateKey(const std::string& path) {
  if (path.size() <= 13) return "";
  return path.substr(9, path.size() - 13);
}

std::unique_ptr<Emitter> ReadEmitterFile(const std::string& path) {
  tinyxml2::XMLDocument doc;
  const std::optional<std::filesystem::path> file = platform::ResolveContentPath(path);
  if (!file || doc.LoadFile(file->string().c_str()) != tinyxml2::XML_SUCCESS) {
    LogFailure(path);
    return nullptr;
  }
  auto emitter = std::make_unique<Emitter>();
  EmitterParameters& p = emitter->Parameters();
  Reader r(doc.RootElement());
  // Attribute names are case sensitive: this element and the inherit factor use "Value", the other
  // single values "value".
  p.textureKey = r.Text(r.Next(), "Value");
  // Next moves on with each call, so an element with several attributes is fetched once and its
  // pointer kept.
  const auto* force = r.Next();
  p.forceVector = {r.Decimal(force, "x"), r.Decimal(force, "y"), r.Decimal(force, "z")};
  // Flags are true for exactly 1; another integer reads as false without failing the file.
  p.looping = r.Int(r.Next(), "value") == 1;
  p.burst = r.Int(r.Next(), "value") == 1;
  p.updateWhileInactive = r.Int(r.Next(), "value") == 1;
  p.duration = r.Decimal(r.Next(), "value");
  p.emissionRate = r.Decimal(r.Next(), "value");
  // An unknown shape name becomes Point, while a missing attribute fails the file.
  p.shape = EmitterShapeFromName(r.Text(r.Next(), "value"));
  p.shapeRadius = r.Decimal(r.Next(), "value");
  const auto* box = r.Next();
  p.box = {r.Decimal(box, "Box_X"), r.Decimal(box, "Box_Y"), r.Decimal(box, "Box_Z")};
  p.coneSlope = r.Decimal(r.Next(), "value");
  p.poolSize = static_cast<float>(r.Int(r.Next(), "value"));
  p.inheritFactor = r.Decimal(r.Next(), "Value");
  auto colour = [&r](const tinyxml2::XMLElement* e) {
    return glm::vec4(r.Decimal(e, "r"), r.Decimal(e, "g"), r.Decimal(e, "b"), r.Decimal(e, "a"));
  };
  // Separate statements fix the order of the Next calls, start colour before end colour.
  p.startColor = colour(r.Next());
  p.endColor = colour(r.Next());
  auto range = [&r](float& lo, float& hi) {
    const tinyxml2::XMLElement* e = r.Next();
    lo = r.Decimal(e, "min");
    hi = r.Decimal(e, "max");
  };
  range(p.rotationMin, p.rotationMax);
  range(p.speedMin, p.speedMax);
  range(p.lifetimeMin, p.lifetimeMax);
  range(p.sizeMin, p.sizeMax);
  p.rotationOverLife = r.Decimal(r.Next(), "value");
  p.endSizeScale = r.Decimal(r.Next(), "value");
  const auto* sprite = r.Next();
  p.spriteColumns = static_cast<float>(r.Int(sprite, "x"));
  p.spriteRows = static_cast<float>(r.Int(sprite, "y"));
  if (!r.ok || ParticleTemplateKey(path).empty()) {
    LogFailure(path);
    return nullptr;
  }
  // Has to follow the reads: emitter copies take the spawn settings as they stand, and without
  // this call those would still be zero.
  emitter->SyncSpawnSettings();
  return emitter;
}

void EmitterTemplateStore::AddEmitterTemplate(std::unique_ptr<Emitter> emitterTemplate, const std::string& key) {
  // A key already present has its template replaced and destroyed, which invalidates pointers
  // handed out for it.
  templates_[key] = std::move(emitterTemplate);
}

// Gives null for an unknown key; the store keeps ownership of what it returns.
const Emitter* EmitterTemplateStore::GetEmitterTemplate(const std::string& key) const {
  auto it = templates_.find(key);
  return it == templates_.end() ? nullptr : it->second.get();
}

bool EmitterTemplateStore::LoadEmitter(const std::string& path) {
  std::unique_ptr<Emitter> emitter = ReadEmitterFile(path);
  if (!emitter) return false;
  AddEmitterTemplate(std::move(emitter), ParticleTemplateKey(path));
  return true;
}

// A file that fails does not stop the rest, so the total can be below the list's length.
int EmitterTemplateStore::LoadAll() {
  int loaded = 0;
  for (const std::string& path : ParticleEffectFiles()) loaded += LoadEmitter(path) ? 1 : 0;
  return loaded;
}
