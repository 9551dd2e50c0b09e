#include "core/EventBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A subscriber that records its calls and runs an optional action.
struct Probe : Subscriber {
  Probe(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
  void HandleEvent(const char* eventName, Publisher* sender, void*, void*) override {
    log.push_back(name);
    lastSender = sender;
    lastEvent = eventName;
    if (auto act = action) act();  // a copy: the action may replace itself
  }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> action;
  Publisher* lastSender = nullptr;
  std::string lastEvent;
};

struct Case {
  const char* title;
  // Sets the stage on publisher p with probes a, b, c (subscribed to "E" in
  // that order); returns the expected log of one publication of "E".
  std::function<std::vector<std::string>(Publisher&, Probe&, Probe&, Probe&)> arrange;
};

class EventBusReentrancy : public ::testing::TestWithParam<Case> {};

TEST_P(EventBusReentrancy, DispatchOrder) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log), b("b", log), c("c", log);
  p.Subscribe(&a, "E");
  p.Subscribe(&b, "E");
  p.Subscribe(&c, "E");
  auto expected = GetParam().arrange(p, a, b, c);
  p.Publish("E");
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventBusReentrancy,
    ::testing::Values(
        Case{"plain", [](Publisher&, Probe&, Probe&, Probe&) { return std::vector<std::string>{"a", "b", "c"}; }},
        Case{"subscribedTwice",
             [](Publisher& p, Probe& a, Probe&, Probe&) {
               p.Subscribe(&a, "E");
               return std::vector<std::string>{"a", "b", "c", "a"};
             }},
        Case{"unsubscribesItself",
             [](Publisher& p, Probe&, Probe& b, Probe&) {
               b.action = [&p, &b] { p.Unsubscribe(&b, "E"); };
               return std::vector<std::string>{"a", "b", "c"};
             }},
        Case{"unsubscribesLater",
             [](Publisher& p, Probe& a, Probe&, Probe& c) {
               a.action = [&p, &c] { p.Unsubscribe(&c, "E"); };
               return std::vector<std::string>{"a", "b"};
             }},
        Case{"subscribesAnother",
             [](Publisher& p, Probe& a, Probe& b, Probe&) {
               a.action = [&p, &b, &a] {
                 p.Subscribe(&b, "E");
                 a.action = nullptr;
               };
               return std::vector<std::string>{"a", "b", "c", "b"};
             }},
        Case{"nestedSameNameUnsubscribesOuterEntry",
             [](Publisher& p, Probe& a, Probe& b, Probe&) {
               // a publishes "E" again; inside, b unsubscribes a: the outer
               // walk stands on a's entry while the inner one erases blanks.
               a.action = [&p, &a] {
                 a.action = nullptr;
                 p.Publish("E");
               };
               b.action = [&p, &a, &b] {
                 b.action = nullptr;
                 p.Unsubscribe(&a, "E");
               };
               return std::vector<std::string>{"a", "a", "b", "c", "b", "c"};
             }}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(EventBus, BlankIsErasedAfterNextPublishAndResubscribeAppends) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log), b("b", log);
  p.Subscribe(&a, "E");
  p.Subscribe(&b, "E");
  p.Unsubscribe(&a, "E");
  EXPECT_EQ(p.SubscriptionCount("E"), 2u);  // blank still there
  p.Publish("E");
  EXPECT_EQ(p.SubscriptionCount("E"), 1u);
  p.Subscribe(&a, "E");
  log.clear();
  p.Publish("E");
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(EventBus, SenderNameAndUnknownNames) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log);
  p.Subscribe(&a, "KeyDown");
  p.Unsubscribe(&a, "Other");  // not subscribed there: nothing happens
  p.Publish("Nobody");
  p.Publish("KeyDown");
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(a.lastSender, &p);
  EXPECT_EQ(a.lastEvent, "KeyDown");
}

TEST(EventBus, TwiceSubscribedOnceUnsubscribedStillDeliversOnce) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log);
  p.Subscribe(&a, "E");
  p.Subscribe(&a, "E");
  p.Unsubscribe(&a, "E");
  p.Publish("E");
  EXPECT_EQ(log.size(), 1u);
}

TEST(EventBus, HandlerAddingNamesDuringDispatch) {
  // New names rehash the map; the list being walked must survive it.
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log), b("b", log);
  a.action = [&p, &b] {
    for (int i = 0; i < 200; ++i) p.Subscribe(&b, ("N" + std::to_string(i)).c_str());
  };
  p.Subscribe(&a, "E");
  p.Subscribe(&b, "E");
  p.Publish("E");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// Publishing or unsubscribing under a name nobody subscribed to leaves no
// list behind: the map holds only names that were subscribed to.
TEST(EventBus, UnknownNamesLeaveNothingBehind) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log);
  for (int i = 0; i < 100; ++i) {
    p.Publish(("Nobody" + std::to_string(i)).c_str());
    p.Unsubscribe(&a, ("Nobody" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(p.NameCount(), 0u);
  p.Subscribe(&a, "E");
  p.Publish("F");
  EXPECT_EQ(p.NameCount(), 1u);
}

TEST(EventBus, SubscribeOnceAddsNoSecondEntryButAfterAnUnsubscribeItDoes) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log), b("b", log);
  EXPECT_TRUE(p.SubscribeOnce(&a, "E"));
  EXPECT_FALSE(p.SubscribeOnce(&a, "E"));
  EXPECT_TRUE(p.SubscribeOnce(&b, "E"));
  p.Publish("E");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  p.Unsubscribe(&a, "E");
  EXPECT_TRUE(p.SubscribeOnce(&a, "E")) << "a blank entry is no subscription";
  log.clear();
  p.Publish("E");
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(EventBus, UnsubscribeAllWithdrawsEveryEntryUnderEveryNameAlsoDuringADispatch) {
  Publisher p;
  std::vector<std::string> log;
  Probe a("a", log), b("b", log);
  p.Subscribe(&a, "E");
  p.Subscribe(&a, "E");
  p.Subscribe(&b, "E");
  p.Subscribe(&a, "F");
  b.action = [&] { p.UnsubscribeAll(&a); };
  p.Subscribe(&b, "E");  // b unsubscribes a while "E" is walked
  p.Publish("E");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
  log.clear();
  p.Publish("E");
  p.Publish("F");
  EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
  EXPECT_FALSE(p.IsSubscribed(&a, "F"));
  EXPECT_EQ(p.SubscriptionCount("F"), 0u);
}

}  // namespace
