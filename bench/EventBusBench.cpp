// The cost of the event bus on the per-frame path: a publication looks its
// list up by name and walks it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/EventBus.h"

namespace {

struct Counter : Subscriber {
  void HandleEvent(const char*, Publisher*, void* data, void*) override { sum += data ? 1 : 0; }
  long sum = 0;
};

void BM_PublishToSubscribers(benchmark::State& state) {
  Publisher p;
  std::vector<Counter> subs(static_cast<size_t>(state.range(0)));
  for (auto& s : subs) p.Subscribe(&s, "Event_UpdateEmitter");
  // A publisher with the usual hundred or so names.
  for (int i = 0; i < 100; ++i) p.Subscribe(&subs[0], ("Other" + std::to_string(i)).c_str());
  int payload = 0;
  for (auto _ : state) p.Publish("Event_UpdateEmitter", &payload, nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PublishToSubscribers)->Arg(0)->Arg(1)->Arg(4)->Arg(32);

void BM_SubscribeUnsubscribeRound(benchmark::State& state) {
  Publisher p;
  Counter a, b;
  p.Subscribe(&a, "KeyDown");
  for (auto _ : state) {
    p.Subscribe(&b, "KeyDown");
    p.Unsubscribe(&b, "KeyDown");
    p.Publish("KeyDown", nullptr, nullptr);  // erases the blank
  }
}
BENCHMARK(BM_SubscribeUnsubscribeRound);

}  // namespace
