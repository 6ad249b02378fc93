// What a call by name costs: by interned id, by name, against a direct virtual call, and a ten-entry message list.
// The sends are timed from outside the frame and, as "FromScript", from inside a running script's Update, where the
// game's own sends are made.

#include "foundation/messages/message_data.h"
#include "foundation/register.h"
#include "platform/testing/test_world.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

class Target : public platform::Behaviour {
public:
    int hits = 0;
    [[gnu::noinline]] virtual void Hit() { ++hits; }
};

/// Runs `work` from its Update, inside the frame's pass over the scripts.
class Script : public platform::Behaviour {
public:
    std::function<void()> work;
    void Update() override {
        if (work) work();
        work = nullptr;
    }
};

void RegisterBenchTypes(platform::TypeRegistry& reg) {
    RegisterFoundationTypes(reg);
    reg.type<Target>("Bench.Target").method<&Target::Hit>("Hit");
    reg.type<Script>("Bench.Script");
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

/// The send that `makeSend` returns for the stage, timed from inside a script's Update.
template <class MakeSend> void FromScript(benchmark::State& state, MakeSend makeSend) {
    Stage s;
    auto send = makeSend(s);
    auto* script = s.w.Create("Script")->AddComponent<Script>();
    script->work = [&] {
        for (auto _ : state)
            send();
    };
    s.w.RunFrames(1);
    if (script->work) state.SkipWithError("the script did not run");
    benchmark::DoNotOptimize(s.target->hits);
}

void SendByIdFromScript(benchmark::State& state) {
    FromScript(state, [](Stage& s) {
        return [object = s.object, hit = s.w.types().Intern("Hit")] { object->SendMessage(hit); };
    });
}

void SendByNameFromScript(benchmark::State& state) {
    FromScript(state, [](Stage& s) { return [object = s.object] { object->SendMessage(std::string_view("Hit")); }; });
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
BENCHMARK(SendByIdFromScript);
BENCHMARK(SendByNameFromScript);
BENCHMARK(VirtualCall);
BENCHMARK(TenEntryList);
