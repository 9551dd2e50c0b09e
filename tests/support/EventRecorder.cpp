/*
 * Turns each announced event into a stored record, copying the payload first where a converter is
 * registered, and then lets a test's callback react to it.
 */
#include "tests/support/EventRecorder.h"

namespace testsupport {

void EventRecorder::Listen(Publisher& source, std::initializer_list<const char*> names) {
  for (const char* name : names) source.Subscribe(this, name);
}

EventRecorder& EventRecorder::KeepAs(std::initializer_list<const char*> names,
                                     std::function<std::any(void*)> convert) {
  for (const char* name : names) keep_[name] = convert;
  return *this;
}

void EventRecorder::HandleEvent(const char* eventName, Publisher* sender, void* data, void*) {
  RecordedEvent e{eventName, sender, data, {}};
  // A null payload is never converted, so its copy stays empty even for a kept name.
  if (auto it = keep_.find(std::string_view(eventName)); it != keep_.end() && data) e.copy = it->second(data);
  events.push_back(std::move(e));
  // The reference holds only until another event is recorded or the list is cleared.
  if (onEvent) onEvent(events.back());
}

std::vector<std::string> EventRecorder::Names() const {
  std::vector<std::string> out;
  for (const RecordedEvent& e : events) out.push_back(e.name);
  return out;
}

int EventRecorder::Count(std::string_view name) const {
  int n = 0;
  for (const RecordedEvent& e : events) n += e.name == name ? 1 : 0;
  return n;
}

}  // namespace testsupport
