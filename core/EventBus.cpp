#include "core/EventBus.h"

#include <algorithm>

Publisher::SubscriberList& Publisher::List(const char* eventName) {
  const std::string_view name(eventName);
  auto it = lists_.find(name);
  if (it == lists_.end()) it = lists_.emplace(std::string(name), SubscriberList{}).first;
  return it->second;
}

void Publisher::Subscribe(Subscriber* subscriber, const char* eventName) {
  List(eventName).entries.push_back(subscriber);
}

void Publisher::Unsubscribe(Subscriber* subscriber, const char* eventName) {
  auto& entries = List(eventName).entries;
  auto it = std::find(entries.begin(), entries.end(), subscriber);
  if (it != entries.end()) *it = nullptr;
}

void Publisher::Publish(const char* eventName, void* data, void* out) {
  SubscriberList& list = List(eventName);
  ++list.dispatchDepth;
  // By index, re-reading the size: entries appended by a handler are called in
  // this dispatch, entries blanked by a handler are skipped.
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (Subscriber* s = list.entries[i]) s->HandleEvent(eventName, this, data, out);
  }
  // Only the outermost dispatch of this list erases blanks: an enclosing walk
  // still stands on its index.
  if (--list.dispatchDepth == 0) std::erase(list.entries, nullptr);
}

size_t Publisher::SubscriptionCount(const char* eventName) const {
  auto it = lists_.find(std::string_view(eventName));
  return it == lists_.end() ? 0 : it->second.entries.size();
}

bool Publisher::IsSubscribed(const Subscriber* subscriber, const char* eventName) const {
  auto it = lists_.find(std::string_view(eventName));
  if (it == lists_.end()) return false;
  const auto& e = it->second.entries;
  return std::find(e.begin(), e.end(), subscriber) != e.end();
}
