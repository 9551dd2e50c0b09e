#include "graphics/readers/FileLoader.h"

#include <cstring>
#include <vector>

#include "core/DebugConsole.h"

void FileLoader::HandleEvent(const char* eventName, Publisher*, void* data, void* out) {
  if (!eventName || std::strcmp(eventName, "LoadMission") != 0) return;
  auto** list = static_cast<MissionComponentList**>(out);
  if (!data || !list || !*list) return;
  LoadMission(static_cast<const char*>(data), *list);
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
  for (const MissionStepDesc& desc : layout.steps) steps.push_back(stepFactory_->CreateStep(desc));
  auto at = [&](int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(steps.size()) ? steps[index] : nullptr;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i]) continue;
    const MissionStepDesc& desc = layout.steps[i];
    stepFactory_->LinkStep(steps[i], at(desc.next), at(desc.head1), at(desc.head2));
    list->push_back(steps[i]);
  }
}
