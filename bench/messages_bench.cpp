// What a call by name costs: by interned id, by name, against a direct virtual call, and a ten-entry message list.

#include "foundation/messages/message_data.h"
#include "foundation/register.h"
#include "platform/testing/test_world.h"

#include <benchmark/benchmark.h>

namespace {

class Target : public platform::Behaviour {
public:
    int hits = 0;
    [[gnu::noinline]] virtual void Hit() { ++hits; }
};

void RegisterBenchTypes(platform::TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    reg.type<Target>("Bench.Target").method<&Target::Hit>("Hit");
}

struct Stage {
    platform::testing::TestWorld w{RegisterBenchTypes};
    platform::GameObject* object = w.Create("Target");
    Target* target = object->AddComponent<Target>();
};

void SendById(benchmark::State& state) {
    Stage s;
    const platform::MethodId hit = s.w.types().Intern("Hit");
    for (auto _ : state)
        s.object->SendMessage(hit);
    benchmark::DoNotOptimize(s.target->hits);
}

void SendByName(benchmark::State& state) {
    Stage s;
    for (auto _ : state)
        s.object->SendMessage(std::string_view("Hit"));
    benchmark::DoNotOptimize(s.target->hits);
}

void VirtualCall(benchmark::State& state) {
    Stage s;
    Target* target = s.target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target); // keeps the call virtual
        target->Hit();
    }
    benchmark::DoNotOptimize(s.target->hits);
}

void TenEntryList(benchmark::State& state) {
    Stage s;
    std::vector<ComponentMessenger::MessageData> list(10);
    for (auto& m : list) {
        m.m_Script = s.target;
        m.SetMethods({"Hit"});
    }
    for (auto _ : state)
        Util::ProcessMessages(list, nullptr);
    benchmark::DoNotOptimize(s.target->hits);
}

} // namespace

BENCHMARK(SendById);
BENCHMARK(SendByName);
BENCHMARK(VirtualCall);
BENCHMARK(TenEntryList);
