/*
 * Turns what the readers publish and create into records that tests can inspect. Creation events
 * are kept with typed payloads, and mission steps are stored with their description first and
 * their links later, so CreateStep comes before LinkStep.
 */
#include "tests/readers/StandIns.h"


Recorder::Recorder(Publisher& source) {
  // PlacementOf relies on this pairing of names and payload types: CreateWaypoint carries a
  // WaypointPlacement, the names here a LevelPlacement.
  Keep<LevelPlacement>({"CreatePlayerShip", "CreateEnemyFighter", "CreateCapitalShip", "CreateSpaceStation", "CreateSun",
                        "CreateAsteroid", "CreateMediumAsteroid", "CreateLargeAsteroid", "CreateStation",
                        "CreatePickUp"});
  Keep<WaypointPlacement>({"CreateWaypoint"});
  Keep<WeaponDesc>({"CreateWeapon", "CreateRailGun", "CreateSwarmLauncher", "CreateTurret"});
  Keep<MissileDefenseRequest>({"CreateMissileDefense"});
  Listen(source, {"CreatePlayerShip", "CreateEnemyFighter", "CreateCapitalShip", "CreateSpaceStation", "CreateSun",
                  "CreateAsteroid", "CreateMediumAsteroid", "CreateLargeAsteroid", "CreateWaypoint", "CreateStation",
                  "CreatePickUp", "CreateWeapon", "CreateRailGun", "CreateSwarmLauncher", "CreateTurret",
                  "CreateMissileDefense"});
}

const LevelPlacement& PlacementOf(const testsupport::RecordedEvent& event) {
  return event.name == "CreateWaypoint" ? event.As<WaypointPlacement>().placement : event.As<LevelPlacement>();
}

MissionComponent* RecordingStepFactory::CreateStep(const MissionStepDesc& desc) {
  made.push_back(std::make_unique<MissionComponent>());
  made.back()->desc = desc;
  // Stays valid when made grows, since the vector moves its unique_ptrs and not the steps; it ends
  // with the factory.
  return made.back().get();
}

void RecordingStepFactory::LinkStep(MissionComponent* step, MissionComponent* next, MissionComponent* head1,
                                    MissionComponent* head2) {
  step->next = next;
  step->head1 = head1;
  step->head2 = head2;
}
