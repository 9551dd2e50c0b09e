/*
 * Turns the mission event into a call that reads a mission file and fills the caller's list. The
 * file first becomes records, then components, then links between them. The step factory has to be
 * set before the event arrives.
 */
#include "graphics/readers/FileLoader.h"

#include <vector>

#include "core/DebugConsole.h"
#include "core/Events.h"

FileLoader::FileLoader() {
  rows_.On(ev::LoadMission, [this](const char* path, Publisher*, MissionComponentList** list) {
    if (path && list && *list) LoadMission(path, *list);
  });
}

void FileLoader::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

void FileLoader::LoadMission(const char* path, MissionComponentList* list) {
  if (!list) return;
  MissionLayout layout;
  if (!ReadMissionLayout(path, layout)) return;
  if (!stepFactory_) {
    LogLineTo("MAIN", "!!! No mission step factory: " + std::string(path ? path : ""));
    return;
  }
  std::vector<MissionComponent*> steps;
  steps.reserve(layout.steps.size());
  // A creation that gives null keeps its slot, since the link indices count records.
  for (const MissionStepDesc& desc : layout.steps) steps.push_back(stepFactory_->CreateStep(desc));
  auto at = [&](int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(steps.size()) ? steps[index] : nullptr;
  };
  // A second pass, because next and the heads can point to later records.
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i]) continue;
    const MissionStepDesc& desc = layout.steps[i];
    stepFactory_->LinkStep(steps[i], at(desc.next), at(desc.head1), at(desc.head2));
    list->push_back(steps[i]);
  }
}
