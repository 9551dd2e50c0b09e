#pragma once
// A mission file as read: one record per step in document order with its
// links, and the factory that turns the records into mission components.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class MissionComponent;

// The steps of a mission, in document order; the mission owns them.
using MissionComponentList = std::vector<MissionComponent*>;

// One key of a tutorial step: input code, texture key, text.
struct TutorialStep {
  int32_t keyCode = 0;
  std::string image;
  std::string description;
};

// A "Cruiser" of a fleet tree: absolute position and heading.
struct FleetCruiser {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f};
};

// A ship of a fleet tree: "Fighter", "Scout", "Heavy" or "AllyFighter", its
// position summed through the nesting, and the cruiser it belongs to
// (an index into the step's cruisers; -1 outside any cruiser).
struct FleetEntry {
  std::string type;
  int32_t cruiser = -1;
  glm::vec3 position{0.0f};
};

struct MissionStepDesc {
  std::string kind;  // the "Name": INTRO, TIMER, TRIGGER, TURNIN, SALVAGE, BRANCH,
                     // SHIPSPAWNER, ESCORT, CRUISER or CRUISERDUMB
  float reward = 0.0f;
  std::string displayText;
  std::vector<std::string> soundEvents;

  std::vector<TutorialStep> tutorialSteps;  // INTRO
  float radius = 0.0f;                      // TRIGGER
  float length = 0.0f;                      // TIMER, seconds
  std::string pickUpLayout;                 // SALVAGE
  float leashRadius = 0.0f;                 // SHIPSPAWNER
  int32_t shipCount = 0;                    //   (= typeQueue.size())
  float duration = 0.0f;                    //   seconds
  std::vector<std::string> typeQueue;       //   SCOUT, FIGHTER, HEAVY or RANDOM
  std::vector<FleetCruiser> cruisers;       // CRUISERDUMB, enemy first
  std::vector<FleetEntry> fleetEntries;

  // Links by index into the layout's steps; -1 for none.
  int32_t next = -1;
  int32_t head1 = -1;  // BRANCH: first step of each alternative
  int32_t head2 = -1;
};

struct MissionLayout {
  std::vector<MissionStepDesc> steps;
};

// Builds the components of a mission from its records (the missions side
// implements it; tests record).
class MissionStepFactory {
public:
  virtual ~MissionStepFactory() = default;
  // A new step of desc's kind with its texts, reward and per-kind values.
  virtual MissionComponent* CreateStep(const MissionStepDesc& desc) = 0;
  // Called once per created step after all exist; absent links are null.
  virtual void LinkStep(MissionComponent* step, MissionComponent* next, MissionComponent* head1,
                        MissionComponent* head2) = 0;
};

// Key code of a tutorial key: "LClick" 1, "RClick" 2, "SHIFT" 16, "Esc" 27,
// otherwise the upper-case first character (0 for an empty key).
int32_t TutorialKeyCode(const std::string& key);
