/*
 * Checks how XML emitter files turn into emitter parameters, how bad files are refused, and
 * whether the shipped files keep within set limits. The fixture tests write their own files under
 * a temporary content root, then compare the parsed fields or the log lines. The last test sets up
 * no such root and walks the full list of effect files, so its result depends on the real assets.
 * The key that fetches a template from the store is cut from the file's path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "EffectFakes.h"
#include "graphics/effects/ParticleFile.h"
#include "platform/Paths.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Position decides the meaning: the first child is the texture key, the eighth the shape, the 22nd
// the sprite grid. Inserting or moving an element therefore shifts the fields after it. Attribute
// names do matter, including their case, as Value in element 1 and value in element 3.
const char* const kGood = R"(<?xml version="1.0"?>
<Whatever>
  <A Value="PartSmokeTex"/>
  <!-- element names are free; comments are not elements -->
  <B x="0.5" y="-1" z="2"/>
  <C value="1"/>
  <D value="1.9"/>
  <E value="0"/>
  <F value="2.5"/>
  <G value="40"/>
  <H value="Blob"/>
  <I value="5"/>
  <J Box_X="3" Box_Y="4" Box_Z="5"/>
  <K value="0.25"/>
  <L value="80"/>
  <M Value="0.75"/>
  <N r="1" g="0.6" b="0.2" a="1"/>
  <O r="0.2" g="0.3" b="0.4" a="0"/>
  <P min="0" max="6.28"/>
  <Q min="1" max="3"/>
  <R min="0.5" max="1.5"/>
  <S min="0.25" max="1"/>
  <T value="1.5"/>
  <U value="2"/>
  <V x="4" y="2"/>
</Whatever>
)";

// Writes fixtures under a private content root for the test's life.
class ParticleFileFixture : public ::testing::Test {
protected:
  void Write(const std::string& name, const std::string& text) { content_.Write("Assets/" + name, text); }

  testsupport::TempContent content_;
  // Initialised from content_, so it has to stay declared after it.
  const fs::path root_ = content_.Root();
};

TEST_F(ParticleFileFixture, ReadsAllTwentyTwoElementsByPosition) {
  Write("KV_Particle_Smoke.xml", kGood);
  EmitterTemplateStore store;
  ASSERT_TRUE(store.LoadEmitter("./Assets/KV_Particle_Smoke.xml"));
  const Emitter* e = store.GetEmitterTemplate("KV_Particle_Smoke");
  ASSERT_NE(e, nullptr);
  const EmitterParameters& p = e->Parameters();
  EXPECT_EQ(p.textureKey, "PartSmokeTex");
  EXPECT_EQ(p.forceVector, glm::vec3(0.5f, -1.0f, 2.0f));
  EXPECT_TRUE(p.looping);
  EXPECT_TRUE(p.burst);  // "%d" reads 1.9 as 1
  EXPECT_FALSE(p.updateWhileInactive);
  EXPECT_EQ(p.duration, 2.5f);
  EXPECT_EQ(p.emissionRate, 40.0f);
  // An unknown shape name gives Point and the file still loads, whereas an emission rate that is
  // no number makes the whole file fail in the test below.
  EXPECT_EQ(p.shape, EmitterShape::Point);  // "Blob"
  EXPECT_EQ(p.shapeRadius, 5.0f);
  EXPECT_EQ(p.box, glm::vec3(3, 4, 5));
  EXPECT_EQ(p.coneSlope, 0.25f);
  EXPECT_EQ(p.poolSize, 80.0f);
  EXPECT_EQ(p.inheritFactor, 0.75f);
  EXPECT_EQ(p.startColor, glm::vec4(1, 0.6f, 0.2f, 1));
  EXPECT_EQ(p.endColor, glm::vec4(0.2f, 0.3f, 0.4f, 0));
  EXPECT_EQ(p.rotationMax, 6.28f);
  EXPECT_EQ(p.speedMin, 1.0f);
  EXPECT_EQ(p.speedMax, 3.0f);
  EXPECT_EQ(p.lifetimeMin, 0.5f);
  EXPECT_EQ(p.lifetimeMax, 1.5f);
  EXPECT_EQ(p.sizeMin, 0.25f);
  EXPECT_EQ(p.sizeMax, 1.0f);
  EXPECT_EQ(p.rotationOverLife, 1.5f);
  EXPECT_EQ(p.endSizeScale, 2.0f);
  EXPECT_EQ(p.spriteColumns, 4.0f);
  EXPECT_EQ(p.spriteRows, 2.0f);
  // The particles' part of the template.
  EXPECT_EQ(e->SpawnSettings().endColor, p.endColor);
  EXPECT_EQ(e->SpawnSettings().spriteColumns, 4.0f);
  // The back pointer must name the template held by the store; one left pointing at a temporary
  // copy would fail here.
  EXPECT_EQ(e->SpawnSettings().emitter, e);
  EXPECT_EQ(e->GetDuration(), 2.5f);
  EXPECT_TRUE(e->IsLooping());
}

// Replaces the first match. A missing match is reported as a failure, since the case would
// otherwise run on the intact text; the text then comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(ParticleFileFixture, BrokenFilesAreSkippedWithTheFailureLines) {
  const struct {
    const char* name;
    std::string text;  // empty: no file at all
  } cases[] = {
      {"no file", ""},
      {"not XML", "<Emitter><A Value=\"x\"/>"},
      {"21 elements", Replace(kGood, "<V x=\"4\" y=\"2\"/>", "")},
      {"lower-case value in element 1", Replace(kGood, "<A Value=", "<A value=")},
      {"capital Value in element 3", Replace(kGood, "<C value=", "<C Value=")},
      {"a number that is no number", Replace(kGood, "<G value=\"40\"/>", "<G value=\"many\"/>")},
      {"missing colour component", Replace(kGood, " a=\"0\"/>", "/>")},
      {"empty root", "<Emitter/>"},
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) Write("KV_Broken.xml", c.text);
    // Lines from earlier cases may still be in the log, so only those added after this count
    // belong to the current one.
    const size_t before = testsupport::LogLines("Effects").size();
    EXPECT_EQ(ReadEmitterFile("./Assets/KV_Broken.xml"), nullptr) << c.name;
    const auto lines = testsupport::LogLines("Effects");
    ASSERT_EQ(lines.size(), before + 2) << c.name;
    EXPECT_EQ(lines[before], "./Assets/KV_Broken.xml") << c.name;
    EXPECT_EQ(lines[before + 1], "Effect Failed to Load") << c.name;
    // The cases share one file name, so the file is removed to keep it from serving a later case.
    // Where none was written, remove just returns false.
    fs::remove(root_ / "Assets" / "KV_Broken.xml");
  }
}

TEST(ParticleTemplateKey, CutsTheFolderAndTheExtension) {
  EXPECT_EQ(ParticleTemplateKey("./Assets/KV_Particle_Smoke.xml"), "KV_Particle_Smoke");
  EXPECT_EQ(ParticleTemplateKey("./Assets/.xml"), "");
  // Without the ./Assets/ prefix nothing is left: the key is empty and not "a".
  EXPECT_EQ(ParticleTemplateKey("a.xml"), "");
}

// Every shipped file loads and keeps to the rules the algorithms need.
TEST(ShippedParticleFiles, AllLoadAndKeepTheAuthoringRules) {
  const std::set<std::string> textures = {"PartFireTex", "PartSmokeTex", "PartFlareTex", "PartSparkTex", "PartRingTex",
                                          "PartDustTex", "PartCloudTex", "PartStarTex",  "PartWarpTex"};
  EmitterTemplateStore store;
  ASSERT_EQ(store.LoadAll(), 29);
  ASSERT_EQ(ParticleEffectFiles().size(), 29u);
  for (const std::string& path : ParticleEffectFiles()) {
    const std::string key = ParticleTemplateKey(path);
    const Emitter* e = store.GetEmitterTemplate(key);
    ASSERT_NE(e, nullptr) << key;
    const EmitterParameters& p = e->Parameters();
    EXPECT_TRUE(textures.count(p.textureKey)) << key << " " << p.textureKey;
    EXPECT_FALSE(p.updateWhileInactive) << key;
    EXPECT_NE(p.shape, EmitterShape::Cone) << key;
    for (auto [lo, hi] : {std::pair{p.rotationMin, p.rotationMax}, std::pair{p.speedMin, p.speedMax},
                          std::pair{p.lifetimeMin, p.lifetimeMax}, std::pair{p.sizeMin, p.sizeMax}}) {
      // A range is either constant or at least about a hundredth wide: 1..1 passes, while 1..1.005
      // and a reversed 2..1 fail. The bound lies just under 0.01 because float subtraction can
      // fall slightly short, as 1.01f - 1.0f does.
      EXPECT_TRUE(lo == hi || hi - lo >= 0.0099f) << key << " " << lo << ".." << hi;
    }
    EXPECT_GT(p.lifetimeMin, 0.0f) << key;
    EXPECT_GT(p.poolSize, 0.0f) << key;
    EXPECT_GE(p.spriteColumns, 1.0f) << key;
    EXPECT_GE(p.spriteRows, 1.0f) << key;
    if (p.shape == EmitterShape::Rectangle) {
      // The smallest side decides, so a flat box such as 4 x 0 x 4 is refused.
      EXPECT_GE(std::min({p.box.x, p.box.y, p.box.z}), 1.0f) << key;
    }
    // A one-shot ends: a duration, and its particles die.
    if (!p.looping) {
      EXPECT_GT(p.duration, 0.0f) << key;
    }
  }
  // The one-shots the game relies on.
  for (const char* key : {"KV_Particle_Explosion", "KV_Particle_LaserExplosion", "KV_Particle_MuzzleFlash",
                          "KV_Particle_PurpleWarp", "KV_Particle_SmallExplosion", "KV_Particle_MissleExplosion"}) {
    // The general rules above also accept a looping file, so a flipped flag in one of these is
    // caught only here.
    EXPECT_FALSE(store.GetEmitterTemplate(key)->IsLooping()) << key;
  }
  EXPECT_EQ(store.GetEmitterTemplate("KV_Particle_LaserExplosion")->Parameters().poolSize, 12.0f);
  EXPECT_FLOAT_EQ(store.GetEmitterTemplate("KV_Particle_PurpleWarp")->GetDuration(), 2.5f);
  for (const char* key : {"KV_Particle_Smoke", "KV_Particle_Sparks", "KV_Particle_Booster", "KV_Particle_Thruster",
                          "KV_Missile_Trail", "KV_Swarm_Trail", "KV_Charge_Trail", "KV_Particle_SpaceDust",
                          "KV_Particle_SpaceClouds", "KV_Particle_SpawnWarp", "KV_Particle_Laser_Charge"}) {
    EXPECT_TRUE(store.GetEmitterTemplate(key)->IsLooping()) << key;
  }
}

}  // namespace
