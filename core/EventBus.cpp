/*
 * Delivers each published event to the subscribers listed under its name. Publish walks the list
 * by index while handlers may subscribe, unsubscribe or publish again; removal therefore writes
 * null in place, and the walk steps over it. dispatchDepth counts the walks standing on a list,
 * and nulls are erased only when it is back at 0. Subscribers are held as plain pointers without
 * ownership, so one must unsubscribe before it is destroyed.
 */
#include "core/EventBus.h"

#include <algorithm>

Publisher::SubscriberList& Publisher::List(const char* eventName) {
  const std::string_view name(eventName);
  auto it = lists_.find(name);
  if (it == lists_.end()) it = lists_.emplace(std::string(name), SubscriberList{}).first;
  return it->second;
}

Publisher::SubscriberList* Publisher::Find(const char* eventName) {
  auto it = lists_.find(std::string_view(eventName));
  return it == lists_.end() ? nullptr : &it->second;
}

void Publisher::EraseBlanks(SubscriberList& list) {
  if (list.dispatchDepth == 0) std::erase(list.entries, nullptr);
}

void Publisher::Subscribe(Subscriber* subscriber, const char* eventName) {
  List(eventName).entries.push_back(subscriber);
}

bool Publisher::SubscribeOnce(Subscriber* subscriber, const char* eventName) {
  if (IsSubscribed(subscriber, eventName)) return false;
  Subscribe(subscriber, eventName);
  return true;
}

void Publisher::Unsubscribe(Subscriber* subscriber, const char* eventName) {
  SubscriberList* list = Find(eventName);
  if (!list || !subscriber) return;
  auto it = std::find(list->entries.begin(), list->entries.end(), subscriber);
  // Erasing here would shift entries under a running walk: in A, B, C, with A removing itself at
  // index 0, B would move to 0 and the walk would go on to C.
  if (it != list->entries.end()) *it = nullptr;
}

void Publisher::UnsubscribeAll(Subscriber* subscriber) {
  if (!subscriber) return;
  for (auto& [name, list] : lists_) {
    std::replace(list.entries.begin(), list.entries.end(), subscriber, static_cast<Subscriber*>(nullptr));
    // Lists no dispatch stands on are tidied at once.
    EraseBlanks(list);
  }
}

void Publisher::Publish(const char* eventName, void* data, void* out) {
  SubscriberList* found = Find(eventName);
  if (!found) return;
  SubscriberList& list = *found;
  ++list.dispatchDepth;
  // By index, re-reading the size: entries appended by a handler are called in
  // this dispatch, entries blanked by a handler are skipped.
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (Subscriber* s = list.entries[i]) s->HandleEvent(eventName, this, data, out);
  }
  // Only the outermost dispatch of this list erases blanks: an enclosing walk
  // still stands on its index.
  --list.dispatchDepth;
  EraseBlanks(list);
}

size_t Publisher::SubscriptionCount(const char* eventName) const {
  auto it = lists_.find(std::string_view(eventName));
  return it == lists_.end() ? 0 : it->second.entries.size();
}

size_t Publisher::SubscriptionCount(const Subscriber* subscriber, const char* eventName) const {
  auto it = lists_.find(std::string_view(eventName));
  // Blanks are null, so without this check a null subscriber would count them as its own entries.
  if (it == lists_.end() || !subscriber) return 0;
  const auto& e = it->second.entries;
  return static_cast<size_t>(std::count(e.begin(), e.end(), subscriber));
}

bool Publisher::IsSubscribed(const Subscriber* subscriber, const char* eventName) const {
  return SubscriptionCount(subscriber, eventName) > 0;
}
