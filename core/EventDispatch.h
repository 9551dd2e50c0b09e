#pragma once
// A subscriber's answers by event name: each row a typed handler of one
// named event (core/Events.h), so a handler never looks at a payload before
// the name has chosen it. Names are unique: a second row for a name is
// refused. Rows may be added while a handler runs.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/EventName.h"

class Publisher;

class EventDispatch {
public:
  // handler(payload, sender, out): the payload and the out pointer with the
  // types the event names (void* where it names void).
  template <class Payload, class Result, class Handler>
  bool On(EventName<Payload, Result> event, Handler handler) {
    return Add(event.name, [h = std::move(handler)](Publisher* sender, void* data, void* out) {
      h(static_cast<Payload*>(data), sender, static_cast<Result*>(out));
    });
  }

  // Runs the row of that name; false when there is none.
  bool Dispatch(const char* name, Publisher* sender, void* data, void* out) const;
  bool Has(std::string_view name) const { return rows_.find(name) != rows_.end(); }
  size_t Size() const { return rows_.size(); }

private:
  using Row = std::function<void(Publisher* sender, void* data, void* out)>;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  bool Add(const char* name, Row row);

  // Node-based: a row stays where it is while others are added.
  std::unordered_map<std::string, Row, NameHash, std::equal_to<>> rows_;
};
