// One fixed step of a board of 100 static pins with 100, 1,000 and 5,000 balls of the shipped ball's settings
// (data/templates/Ball.json: radius, friction, bounciness and collision mode): through the platform's components
// (sync of moved objects, the step, write-back of awake bodies, contact dispatch) against the same bodies stepped in
// raw Box2D; and the memory one live ball takes in each.
//
//   build/release/bench_physics_bench --benchmark_counters_tabular=true
//
// Each run builds the board (not timed), lets the balls fall for 60 steps (not timed), then times 100 steps while
// they bounce through the pins and pile up. The platform's and raw Box2D's runs alternate, kRuns of each, so that a
// change in the machine's load meets both alike; "platform_us" and "raw_us" are the fastest run's time of one step,
// "ratio" their quotient. Both boards start from the same numbers and follow the same trajectories bit for bit
// ("checksum" agrees), so they do the same work.

#include "platform/physics2d.h"
#include "platform/scene.h"
#include "platform/scene/scene_internal.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr int kWarmSteps = 60;
constexpr int kTimedSteps = 100;
constexpr float kStep = 0.02f;
constexpr int kRuns = 3;

/// The settings of the shipped ball, read from data/templates/Ball.json.
struct BallSettings {
    float radius = 0.5f;
    float friction = 0.4f;
    float bounciness = 0.0f;
    bool continuous = false;
};

const BallSettings& ShippedBall() {
    static const BallSettings ball = [] {
        BallSettings b;
        std::ifstream in(std::string(PEGFALL_DATA_DIR) + "/templates/Ball.json");
        const nlohmann::json root = nlohmann::json::parse(in);
        for (const nlohmann::json& c : root.at("objects").at(0).at("components")) {
            const nlohmann::json fields = c.value("fields", nlohmann::json::object());
            if (c.at("type") == "Rigidbody2D")
                b.continuous = fields.value("collisionDetection", std::string("Discrete")) == "Continuous";
            if (c.at("type") == "CircleCollider2D") {
                b.radius = fields.value("radius", b.radius);
                const nlohmann::json material = fields.value("sharedMaterial", nlohmann::json::object());
                b.friction = material.value("friction", b.friction);
                b.bounciness = material.value("bounciness", b.bounciness);
            }
        }
        return b;
    }();
    return ball;
}

/// The script a game puts on a ball or a pin: it receives the contact handlers and does nothing with them.
class Script : public Behaviour {
public:
    void OnCollisionEnter2D(Collision2D&) override { ++hits; }
    int hits = 0;
};

void RegisterBenchTypes(TypeRegistry& reg) {
    RegisterPhysicsTypes(reg);
    reg.type<Script>("Bench.Script");
}

/// A place as the scene text writes it, and the float the scene loader reads back from that text.
struct Place {
    std::string x, y;
    float fx() const { return std::stof(x); }
    float fy() const { return std::stof(y); }
};

Place PlaceOf(int i, bool apart) {
    // Apart: far from each other and the board, so that no two meet (memory of the balls alone, no contacts).
    if (apart)
        return {std::to_string(100.0f + 2.0f * static_cast<float>(i % 50)),
                std::to_string(100.0f + 2.0f * static_cast<float>(i / 50))};
    // Columns of 20 across the board, rows of 0.5 upwards from above the pins.
    return {std::to_string(-4.75f + 0.5f * static_cast<float>(i % 20) + 0.013f * static_cast<float>((i / 20) % 7)),
            std::to_string(2.0f + 0.5f * static_cast<float>(i / 20))};
}

Place PinOf(int i) {
    int row = i / 10, col = i % 10;
    return {std::to_string(-4.5f + static_cast<float>(col) + (row % 2 ? 0.5f : 0.0f)),
            std::to_string(-static_cast<float>(row))};
}

/// A float as the scene text writes it: the shortest text that reads back as the same float.
std::string Text(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string BoardScene(int balls, bool apart) {
    const BallSettings& ball = ShippedBall();
    std::string objects = R"({"name": "Floor", "position": [0, -12.5, 0],
        "components": [{"type": "BoxCollider2D", "fields": {"size": [12, 1]}}]},
      {"name": "Walls", "components": [{"type": "EdgeCollider2D",
        "fields": {"points": [[-6, 400], [-6, -12], [6, -12], [6, 400]]}}]})";
    for (int i = 0; i < 100; ++i) {
        Place p = PinOf(i);
        objects += R"(, {"name": "Pin", "position": [)" + p.x + ", " + p.y + R"(, 0], "components": [
            {"type": "CircleCollider2D", "fields": {"radius": 0.1}}, {"type": "Bench.Script"}]})";
    }
    objects += R"(, {"name": "Balls", "children": [)";
    for (int i = 0; i < balls; ++i) {
        Place p = PlaceOf(i, apart);
        objects += std::string(i ? ", " : "") + R"({"name": "Ball", "position": [)" + p.x + ", " + p.y +
                   R"(, 0], "components": [{"type": "Rigidbody2D", "fields": {"collisionDetection": ")" +
                   (ball.continuous ? "Continuous" : "Discrete") +
                   R"("}}, {"type": "CircleCollider2D", "fields": {"radius": )" + Text(ball.radius) +
                   R"(, "sharedMaterial": {"friction": )" + Text(ball.friction) + R"(, "bounciness": )" +
                   Text(ball.bounciness) + R"(}}}, {"type": "Bench.Script"}]})";
    }
    objects += "]}";
    return R"({"objects": [)" + objects + "]}";
}

struct PlatformBoard {
    std::unique_ptr<Engine> engine;
    PhysicsModule* physics = nullptr;
    explicit PlatformBoard(int balls, bool apart = false) : engine(std::make_unique<Engine>()) {
        World::Scope scope(engine->world());
        RegisterBenchTypes(engine->world().types());
        InstallPhysics(*engine);
        physics = engine->module<PhysicsModule>();
        LoadSceneJson(engine->world(), ParseJsonText(BoardScene(balls, apart), "bench.json"), "bench.json");
        platform::WorldInternals::moments(engine->world()).RunPendingStarts();
    }
    void Step() {
        World::Scope scope(engine->world());
        physics->FixedStep(*engine);
    }
    int Awake() { return physics->stats().awakeBodies; }
    double Checksum() {
        double sum = 0;
        for (Rigidbody2D* rb : engine->world().FindObjectsOfType<Rigidbody2D>())
            sum += rb->position().x + rb->position().y;
        return sum;
    }
};

/// The same board built directly on Box2D: the pins, floor and walls on one static body, a body and a circle per
/// ball with the mass set to 1 as the platform sets it.
struct RawBoard {
    b2World world{b2Vec2(0.0f, -9.81f)};
    explicit RawBoard(int balls, bool apart = false) {
        // The platform sweeps bodies through the step only while one of them asks for continuous collision.
        world.SetContinuousPhysics(ShippedBall().continuous);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        // The platform's surface without a material: friction 0.4, no bounce.
        auto fixed = [&](const b2Shape& shape) {
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.friction = 0.4f;
            ground->CreateFixture(&fd);
        };
        b2PolygonShape floor;
        const b2Vec2 corners[4] = {{-6, -13}, {6, -13}, {6, -12}, {-6, -12}};
        floor.Set(corners, 4);
        fixed(floor);
        const b2Vec2 walls[4] = {{-6, 400}, {-6, -12}, {6, -12}, {6, 400}};
        for (int i = 0; i < 3; ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(walls[i], walls[i + 1]);
            fixed(edge);
        }
        for (int i = 0; i < 100; ++i) {
            Place p = PinOf(i);
            b2CircleShape pin;
            pin.m_p.Set(p.fx(), p.fy());
            pin.m_radius = 0.1f;
            fixed(pin);
        }
        std::vector<b2Body*> bodies;
        for (int i = 0; i < balls; ++i) {
            Place p = PlaceOf(i, apart);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.fx(), p.fy());
            def.angularDamping = 0.05f;
            def.bullet = ShippedBall().continuous;
            bodies.push_back(world.CreateBody(&def));
        }
        for (b2Body* body : bodies) {
            b2CircleShape circle;
            circle.m_radius = ShippedBall().radius;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1;
            fd.friction = ShippedBall().friction;
            fd.restitution = ShippedBall().bounciness;
            body->CreateFixture(&fd);
            b2MassData md;
            body->GetMassData(&md);
            float k = 1.0f / md.mass;
            md.I *= k;
            md.mass = 1.0f;
            body->SetMassData(&md);
        }
    }
    void Step() { world.Step(kStep, 8, 3); }
    int Awake() {
        int awake = 0;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->IsAwake()) ++awake;
        return awake;
    }
    double Checksum() {
        double sum = 0;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) sum += b->GetPosition().x + b->GetPosition().y;
        return sum;
    }
};

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Run {
    double seconds = 0;
    int awake = 0;
    double checksum = 0;
};

template <class Board> Run RunSteps(int balls) {
    auto board = std::make_unique<Board>(balls);
    for (int i = 0; i < kWarmSteps; ++i)
        board->Step();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSteps; ++i)
        board->Step();
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.awake = board->Awake();
    run.checksum = board->Checksum();
    return run;
}

/// The platform's board and the raw one, run by turns; the time reported is the platform's.
void BM_Step(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    Run platform, raw;
    double platformBest = 0, rawBest = 0;
    for (auto _ : state) {
        for (int k = 0; k < kRuns; ++k) {
            // Which goes first alternates too.
            if (k % 2 == 0) {
                platform = RunSteps<PlatformBoard>(balls);
                raw = RunSteps<RawBoard>(balls);
            } else {
                raw = RunSteps<RawBoard>(balls);
                platform = RunSteps<PlatformBoard>(balls);
            }
            platformBest = k == 0 ? platform.seconds : std::min(platformBest, platform.seconds);
            rawBest = k == 0 ? raw.seconds : std::min(rawBest, raw.seconds);
        }
        state.SetIterationTime(platformBest);
    }
    state.counters["platform_us"] = platformBest / kTimedSteps * 1e6;
    state.counters["raw_us"] = rawBest / kTimedSteps * 1e6;
    state.counters["ratio"] = rawBest > 0 ? platformBest / rawBest : 0;
    state.counters["awake"] = platform.awake;
    state.counters["checksum"] = platform.checksum;
    state.counters["raw_checksum"] = raw.checksum;
}

/// Bytes of heap one live ball holds, away from everything else (so no contacts): its scene object, transform, body,
/// collider and script components, the world's slots, and the Box2D body, fixture and broad-phase proxy beneath (the
/// platform), or the Box2D parts alone (raw). Measured as the growth of the heap in use (mallinfo2) of a board with
/// the balls over one without.
template <class Board> void MemoryPerBall(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    double perBall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        size_t before = HeapInUse();
        auto empty = std::make_unique<Board>(0, true);
        empty->Step();
        size_t withBoard = HeapInUse();
        auto full = std::make_unique<Board>(balls, true);
        full->Step();
        size_t withBalls = HeapInUse();
        perBall = (static_cast<double>(withBalls - withBoard) - static_cast<double>(withBoard - before)) / balls;
        full.reset();
        empty.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_ball"] = perBall;
}

void BM_PlatformMemory(benchmark::State& state) {
    MemoryPerBall<PlatformBoard>(state);
}
void BM_RawBox2DMemory(benchmark::State& state) {
    MemoryPerBall<RawBoard>(state);
}

} // namespace

BENCHMARK(BM_Step)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PlatformMemory)->Arg(5000)->Iterations(1);
BENCHMARK(BM_RawBox2DMemory)->Arg(5000)->Iterations(1);
