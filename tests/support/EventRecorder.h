#pragma once
// A subscriber that records what a publisher announces: the name, the sender,
// the payload pointer and, for the names it was told to keep, a copy of the
// payload taken during the call (payloads often live only that long).

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventBus.h"

namespace testsupport {

struct RecordedEvent {
  std::string name;
  Publisher* sender = nullptr;
  void* data = nullptr;
  std::any copy;  // empty unless the name's payload is kept

  template <class T>
  const T& As() const {
    return std::any_cast<const T&>(copy);
  }
};

class EventRecorder : public Subscriber {
public:
  EventRecorder() = default;
  EventRecorder(Publisher& source, std::initializer_list<const char*> names) { Listen(source, names); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  void Listen(Publisher& source, std::initializer_list<const char*> names);
  // Copies the payload of these names as a T.
  template <class T>
  EventRecorder& Keep(std::initializer_list<const char*> names) {
    return KeepAs(names, [](void* data) { return std::any(*static_cast<const T*>(data)); });
  }
  // Keeps what convert makes of the payload (for payloads that point elsewhere).
  EventRecorder& KeepAs(std::initializer_list<const char*> names, std::function<std::any(void*)> convert);

  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  std::vector<std::string> Names() const;
  int Count(std::string_view name) const;
  // The kept copies of one name, in order.
  template <class T>
  std::vector<T> Copies(std::string_view name) const {
    std::vector<T> out;
    for (const RecordedEvent& e : events)
      if (e.name == name && e.copy.has_value()) out.push_back(e.As<T>());
    return out;
  }
  void Clear() { events.clear(); }

  std::vector<RecordedEvent> events;
  // Called with each event once it is recorded (to act during the call).
  std::function<void(const RecordedEvent&)> onEvent;

private:
  std::map<std::string, std::function<std::any(void*)>, std::less<>> keep_;
};

}  // namespace testsupport
