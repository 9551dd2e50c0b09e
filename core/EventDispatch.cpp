#include "core/EventDispatch.h"

#include "core/DebugConsole.h"

bool EventDispatch::Add(const char* name, Row row) {
  if (!name || !rows_.emplace(name, std::move(row)).second) {
    LogLineTo("MAIN", std::string("!!! Event answered twice: ") + (name ? name : "(null)"));
    return false;
  }
  return true;
}

bool EventDispatch::Dispatch(const char* name, Publisher* sender, void* data, void* out) const {
  if (!name) return false;
  auto it = rows_.find(std::string_view(name));
  if (it == rows_.end()) return false;
  // Rows are never removed and nodes never move: the row outlives its call
  // even when the handler adds rows.
  it->second(sender, data, out);
  return true;
}
