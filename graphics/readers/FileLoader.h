#pragma once
// The game's reader of XML content: the level file, loadout files and mission
// files. Readers publish their creation requests on the loader itself.

#include <cstddef>
#include <string>

#include <glm/glm.hpp>

#include "core/EventBus.h"
#include "core/EventDispatch.h"
#include "graphics/readers/LevelTypes.h"
#include "graphics/readers/LoadoutTypes.h"
#include "graphics/readers/MissionLayout.h"

class FileLoader : public Subscriber, public Publisher {
public:
  FileLoader();
  virtual ~FileLoader() = default;

  // "LoadMission": data is the path, out the address of the
  // MissionComponentList* to fill. Other events are ignored.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  // Publishes one creation event per recognised entry, in entry order.
  void LoadLevel(const char* path);
  // The same from a document's text (fuzzing and tests).
  void LoadLevelText(const char* text, size_t size);

  // Publishes the weapons, then the components (each request carries owner),
  // then writes the stats into values: the owner's, filled by the ship side,
  // which also gives the turrets their team. Null values: no stats are
  // written. False (logged, nothing published) when the file gives no element.
  bool LoadLoadout(const char* path, Ship* owner, LoadoutShipValues* values, const PivotLookup& pivots);
  // assets: anything with GetPivot(name) returning glm::vec3 (the asset
  // manager); null gives every pivot (0, 0, 0).
  template <class Assets>
  bool LoadLoadout(const char* path, Ship* owner, LoadoutShipValues* values, Assets* assets) {
    return LoadLoadout(path, owner, values, PivotLookup([assets](const std::string& key) {
                         return assets ? glm::vec3(assets->GetPivot(key)) : glm::vec3(0.0f);
                       }));
  }
  bool LoadLoadoutText(const char* text, size_t size, Ship* owner, LoadoutShipValues* values,
                       const PivotLookup& pivots);

  // Appends the file's steps, built by the step factory and linked, to list.
  void LoadMission(const char* path, MissionComponentList* list);
  void SetStepFactory(MissionStepFactory* factory) { stepFactory_ = factory; }

private:
  EventDispatch rows_;
  MissionStepFactory* stepFactory_ = nullptr;
};

// The mission reader on its own: the steps of a mission file as records.
// False (logged) when the file cannot be read or has no root element.
bool ReadMissionLayout(const char* path, MissionLayout& layout);
bool ReadMissionLayoutText(const char* text, size_t size, MissionLayout& layout);
