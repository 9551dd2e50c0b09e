// The name -> typed handler table and the event names.

#include "core/EventDispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "core/EventBus.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/StateId.h"

namespace {

// Forwards what it receives to its table, where each row stores what it saw in a field of its own,
// so a test can tell which row ran. The rows capture this, so a copy of the object would still
// write into the original.
class Answers : public Subscriber {
public:
  Answers() {
    rows.On(ev::ChangeState, [this](StateChangeRequest* r, Publisher* s, void*) {
      // -1 means the row ran without a payload; the initial -2 means it has not run.
      lastState = r ? static_cast<int>(r->stateId) : -1;
      sender = s;
    });
    rows.On(ev::KeyUp, [this](InputEvent* e, Publisher*, void*) { lastKey = e ? e->code : 0; });
    rows.On(ev::LoadMission, [this](const char* path, Publisher*, MissionComponentList** out) {
      loaded = path;
      if (out) *out = nullptr;
    });
  }
  void HandleEvent(const char* name, Publisher* s, void* data, void* out) override {
    // Holds the result of the latest event only, so a check must follow the Publish it is about.
    handled = rows.Dispatch(name, s, data, out);
  }
  EventDispatch rows;
  int lastState = -2;
  int lastKey = 0;
  std::string loaded;
  Publisher* sender = nullptr;
  bool handled = false;
};

TEST(EventDispatch, EachNameReachesItsTypedRowAndNoOther) {
  Publisher p;
  Answers a;
  // "Unanswered" is subscribed too, so that event does reach Dispatch and fails there for want of
  // a row.
  for (const char* n : {ev::ChangeState.name, ev::KeyUp.name, ev::LoadMission.name, "Unanswered"}) p.Subscribe(&a, n);
  StateChangeRequest r{StateId::Pause, true};
  p.Publish(ev::ChangeState, &r);
  EXPECT_EQ(a.lastState, static_cast<int>(StateId::Pause));
  EXPECT_EQ(a.sender, &p);
  EXPECT_EQ(a.lastKey, 0);
  InputEvent key{KeyPhase::Released, 0.0f, 1, 27};
  p.Publish(ev::KeyUp, &key);
  EXPECT_EQ(a.lastKey, 27);
  EXPECT_EQ(a.lastState, static_cast<int>(StateId::Pause));
  // A non-null start value, not dereferenced here, so that finding nullptr later proves the row
  // wrote through the out pointer.
  MissionComponentList* list = reinterpret_cast<MissionComponentList*>(&a);
  p.Publish(ev::LoadMission, const_cast<char*>("Assets/Missions/IntroMission.xml"), &list);
  EXPECT_EQ(a.loaded, "Assets/Missions/IntroMission.xml");
  EXPECT_EQ(list, nullptr) << "the answer through the typed out pointer";
  // An unanswered name reaches no row, whatever its payload.
  int junk = 42;
  p.Publish("Unanswered", &junk);
  EXPECT_FALSE(a.handled);
  EXPECT_EQ(a.lastKey, 27);
}

TEST(EventDispatch, ANameIsAnsweredOnceAndRowsMayBeAddedWhileOneRuns) {
  EventDispatch rows;
  int first = 0, second = 0, late = 0;
  // The running handler adds 101 rows to the table that holds it, so its captures must stay valid
  // while the table grows.
  EXPECT_TRUE(rows.On(ev::Close, [&](void*, Publisher*, void*) {
    ++first;
    rows.On(ev::Tilt, [&](InputEvent*, Publisher*, void*) { ++late; });
    for (int i = 0; i < 100; ++i) rows.On(EventName<void>{("N" + std::to_string(i)).c_str()}, [](void*, Publisher*, void*) {});
  }));
  // The second handler for a name is refused and the first stays in place, hence second remains 0.
  EXPECT_FALSE(rows.On(ev::Close, [&](void*, Publisher*, void*) { ++second; }));
  EXPECT_TRUE(rows.Dispatch("Close", nullptr, nullptr, nullptr));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(rows.Dispatch("Tilt", nullptr, nullptr, nullptr));
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(rows.Dispatch("Unknown", nullptr, nullptr, nullptr));
  EXPECT_FALSE(rows.Dispatch(nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
