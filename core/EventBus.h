#pragma once
// Synchronous publish/subscribe: every announcer carries a Publisher, every
// listener is a Subscriber. Publishing calls the subscribers at once, in
// subscription order, on the caller's stack.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Publisher;

class Subscriber {
public:
  virtual void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) = 0;

protected:
  ~Subscriber() = default;
};

class Publisher {
public:
  // Appends; no duplicate check, so subscribing twice delivers twice.
  void Subscribe(Subscriber* subscriber, const char* eventName);
  // Subscribes unless the subscriber already is (by a live entry); true when
  // it subscribed. For places that may subscribe again to the same publisher.
  bool SubscribeOnce(Subscriber* subscriber, const char* eventName);
  // Blanks the first matching entry; the blank is erased after the next
  // dispatch of that name, so a handler may unsubscribe anybody, itself included.
  void Unsubscribe(Subscriber* subscriber, const char* eventName);
  // Blanks every entry of the subscriber under every name.
  void UnsubscribeAll(Subscriber* subscriber);
  // Calls the subscribers of the name; a name nobody subscribed to costs one
  // lookup and leaves nothing behind.
  void Publish(const char* eventName, void* data = nullptr, void* out = nullptr);

  // Entries under a name, blanks included (for tests and diagnostics).
  size_t SubscriptionCount(const char* eventName) const;
  // Live entries of one subscriber under a name.
  size_t SubscriptionCount(const Subscriber* subscriber, const char* eventName) const;
  bool IsSubscribed(const Subscriber* subscriber, const char* eventName) const;
  // Names with a list (subscribed to at some time).
  size_t NameCount() const { return lists_.size(); }

private:
  struct SubscriberList {
    std::vector<Subscriber*> entries;
    int dispatchDepth = 0;
  };
  // Looks names up without building a string for them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  SubscriberList& List(const char* eventName);
  SubscriberList* Find(const char* eventName);
  static void EraseBlanks(SubscriberList& list);

  // Node-based map: references to a list stay valid when handlers add names.
  std::unordered_map<std::string, SubscriberList, NameHash, std::equal_to<>> lists_;
};
