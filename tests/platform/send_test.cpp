// Send by name: delivery, argument kinds and overloads.

#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;
using platform::testing::TestWorld;

namespace {

class Receiver : public Behaviour {
public:
    std::vector<std::string> got;
    void NoArg() { got.push_back("NoArg()"); }
    void Text(std::string t) { got.push_back("Text(" + t + ")"); }
    void Obj(Ref<GameObject> o) { got.push_back(std::string("Obj(") + (o ? o->name : "none") + ")"); }
    void Int(int i) { got.push_back("Int(" + std::to_string(i) + ")"); }
    void Float(float f) { got.push_back("Float(" + std::to_string(static_cast<int>(f * 10)) + ")"); }
    void Bool(bool b) { got.push_back(b ? "Bool(true)" : "Bool(false)"); }
    void Vec(Vector3 v) { got.push_back("Vec(" + std::to_string(static_cast<int>(v.x)) + ")"); }
    void OverNone() { got.push_back("Over()"); }
    void OverText(const std::string& t) { got.push_back("Over(text " + t + ")"); }
    void OverInt(int i) { got.push_back("Over(int " + std::to_string(i) + ")"); }
    void Throws() { throw std::runtime_error("boom"); }
};

class Second : public Behaviour {
public:
    int calls = 0;
    void NoArg() { ++calls; }
};

void RegisterTestTypes(TypeRegistry& reg) {
    reg.type<Receiver>("Receiver")
        .method<&Receiver::NoArg>("NoArg")
        .method<&Receiver::Text>("Text")
        .method<&Receiver::Obj>("Obj")
        .method<&Receiver::Int>("Int")
        .method<&Receiver::Float>("Float")
        .method<&Receiver::Bool>("Bool")
        .method<&Receiver::Vec>("Vec")
        .method<&Receiver::OverNone>("Over")
        .method<&Receiver::OverText>("Over")
        .method<&Receiver::OverInt>("Over")
        .method<&Receiver::Throws>("Throws");
    reg.type<Second>("Second").method<&Second::NoArg>("NoArg");
}

struct SendCase {
    const char* what;
    const char* method;
    Arg arg;
    const char* received; // nullptr: nothing received
    bool faults;
};

} // namespace

TEST(SendByName, ArgumentKindsAndOverloads) {
    TestWorld w(RegisterTestTypes);
    GameObject* target = w.Create("Target");
    GameObject* other = w.Create("Other");
    auto* r = target->AddComponent<Receiver>();
    const SendCase cases[] = {
        {"no receiver is no error", "Nobody", Arg(), nullptr, false},
        {"no parameter takes nothing", "NoArg", Arg(), "NoArg()", false},
        {"no parameter takes any argument", "NoArg", Arg("x"), "NoArg()", false},
        {"text", "Text", Arg("hello"), "Text(hello)", false},
        {"nothing arrives as an empty text", "Text", Arg(), "Text()", false},
        {"object", "Obj", Arg(static_cast<Object*>(other)), "Obj(Other)", false},
        {"nothing arrives as an empty reference", "Obj", Arg(), "Obj(none)", false},
        {"int", "Int", Arg(7), "Int(7)", false},
        {"float", "Float", Arg(1.5f), "Float(15)", false},
        {"bool", "Bool", Arg(true), "Bool(true)", false},
        {"vector", "Vec", Arg(Vector3(3, 0, 0)), "Vec(3)", false},
        {"text to an int parameter is a fault", "Int", Arg("7"), nullptr, true},
        {"int to a float parameter is a fault", "Float", Arg(2), nullptr, true},
        {"an object that is not a scene object is a fault", "Obj", Arg(static_cast<Object*>(r)), nullptr, true},
        {"the matching overload wins (text)", "Over", Arg("a"), "Over(text a)", false},
        {"the matching overload wins (int)", "Over", Arg(4), "Over(int 4)", false},
        {"else the no-parameter one", "Over", Arg(1.0f), "Over()", false},
        {"nothing picks the no-parameter one", "Over", Arg(), "Over()", false},
        {"a fault in the method reaches the caller", "Throws", Arg(), nullptr, true},
    };
    for (const auto& c : cases) {
        r->got.clear();
        bool faulted = false;
        try {
            target->SendMessage(c.method, c.arg);
        } catch (const std::exception&) {
            faulted = true;
        }
        EXPECT_EQ(faulted, c.faults) << c.what;
        if (c.received) {
            ASSERT_EQ(r->got.size(), 1u) << c.what;
            EXPECT_EQ(r->got[0], c.received) << c.what;
        } else {
            EXPECT_TRUE(r->got.empty()) << c.what;
        }
        if (!c.arg.empty() || c.faults) continue;
        // Sends without an argument, by name and by id, deliver as one with an empty argument.
        r->got.clear();
        target->SendMessage(c.method);
        target->SendMessage(w.types().Intern(c.method));
        const auto expected = c.received ? std::vector<std::string>{c.received, c.received} : std::vector<std::string>{};
        EXPECT_EQ(r->got, expected) << c.what;
    }
}

// An argument that fits no overload raises a fault naming the receiver's type, the method and the argument's kind,
// whether the object has one receiver of the method or several, sent by name or by id.
TEST(SendByName, AnArgumentThatFitsNoOverloadNamesItsMethod) {
    TestWorld w(RegisterTestTypes);
    for (const int receivers : {1, 2}) {
        SCOPED_TRACE(std::to_string(receivers) + " receivers");
        GameObject* target = w.Create("Target");
        std::vector<Receiver*> all;
        for (int i = 0; i < receivers; ++i) all.push_back(target->AddComponent<Receiver>());
        for (const bool byId : {false, true}) {
            try {
                if (byId) target->SendMessage(w.types().Intern("Int"), Arg("7"));
                else target->SendMessage("Int", Arg("7"));
                ADD_FAILURE() << "no fault";
            } catch (const SendMessageFault& fault) {
                EXPECT_STREQ(fault.what(), "Receiver.Int does not take a text");
            }
        }
        for (Receiver* r : all) EXPECT_TRUE(r->got.empty());
    }
}

TEST(SendByName, ReachesEveryComponentOfTheObjectWhateverItsStateButNotChildren) {
    TestWorld w(RegisterTestTypes);
    GameObject* target = w.Create("Target");
    GameObject* child = w.Create("Child");
    child->transform().SetParent(&target->transform());
    auto* r = target->AddComponent<Receiver>();
    auto* s = target->AddComponent<Second>();
    auto* childReceiver = child->AddComponent<Receiver>();
    r->setEnabled(false);
    target->SetActive(false);
    target->SendMessage("NoArg");
    EXPECT_EQ(r->got.size(), 1u);  // disabled component on an inactive object still receives
    EXPECT_EQ(s->calls, 1);
    EXPECT_TRUE(childReceiver->got.empty());

    // An absent object is a fault.
    Ref<GameObject> gone(target);
    Object::DestroyImmediate(target);
    EXPECT_THROW(gone->SendMessage("NoArg"), MissingReference);
}

TEST(SendByName, MethodsAreInheritedAndResolvedOnce) {
    struct Derived : Receiver {
        void Text(std::string t) { got.push_back("Derived.Text(" + t + ")"); }
    };
    TestWorld w([](TypeRegistry& reg) {
        RegisterTestTypes(reg);
        reg.type<Derived>("Derived").base<Receiver>().method<&Derived::Text>("Text");
    });
    auto* d = w.Create("D")->AddComponent<Derived>();
    d->gameObject().SendMessage("Text", Arg("x"));
    d->gameObject().SendMessage("Int", Arg(1));
    EXPECT_EQ(d->got, (std::vector<std::string>{"Derived.Text(x)", "Int(1)"}));
    MethodId id = w.types().Intern("Int");
    d->gameObject().SendMessage(id, Arg(2));
    EXPECT_EQ(d->got.back(), "Int(2)");
}

namespace {
// Receivers that change the object they are sent to while the send runs.
class Changer : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    Ref<Component> victim;
    bool addSecond = false, sendAgain = false;
    void NoArg() {
        log->push_back("Changer");
        if (victim) Object::DestroyImmediate(victim.get());
        if (addSecond) {
            addSecond = false;
            gameObject().AddComponent<Second>();
            if (sendAgain) gameObject().SendMessage("NoArg");
        }
    }
};
class Logger : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void NoArg() { log->push_back("Logger"); }
};
} // namespace

// Sends are bound once per object and method; every change of the object's components between or during sends
// gives the same deliveries as looking the receivers up afresh.
TEST(SendByName, BoundReceiversFollowComponentChanges) {
    TestWorld w([](TypeRegistry& reg) {
        RegisterTestTypes(reg);
        reg.type<Changer>("Changer").method<&Changer::NoArg>("NoArg");
        reg.type<Logger>("Logger").method<&Logger::NoArg>("NoArg");
    });
    std::vector<std::string> log;
    GameObject* target = w.Create("Target");
    auto* changer = target->AddComponent<Changer>();
    changer->log = &log;
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer"}));

    // A component added after the first send receives the next one; one destroyed no longer does.
    auto* logger = target->AddComponent<Logger>();
    logger->log = &log;
    log.clear();
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer", "Logger"}));
    Object::DestroyImmediate(logger);
    log.clear();
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer"}));

    // A receiver destroyed by an earlier receiver of the same send is skipped.
    logger = target->AddComponent<Logger>();
    logger->log = &log;
    changer->victim = Ref<Component>(logger);
    log.clear();
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer"}));
    changer->victim = {};

    // A component added during a send is not called by it; a send from inside the running one sees it, and the
    // running send goes on with its own receivers.
    logger = target->AddComponent<Logger>();
    logger->log = &log;
    changer->addSecond = true;
    changer->sendAgain = true;
    log.clear();
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer", "Changer", "Logger", "Logger"}));
    auto* second = target->GetComponent<Second>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->calls, 1);
    target->SendMessage("NoArg");
    EXPECT_EQ(second->calls, 2);

    // Enabling and disabling change nothing that is delivered.
    changer->setEnabled(false);
    log.clear();
    target->SendMessage("NoArg");
    EXPECT_EQ(log, (std::vector<std::string>{"Changer", "Logger"}));
}

TEST(SendByName, NamesAreComparedNotOnlyWhereTheyLie) {
    TestWorld w(RegisterTestTypes);
    auto* r = w.Create("Target")->AddComponent<Receiver>();
    // One buffer, two names in turn: the second send must not reuse the first one's method.
    char name[8] = "NoArg";
    r->gameObject().SendMessage(std::string_view(name));
    std::memcpy(name, "Throws", 7);
    EXPECT_THROW(r->gameObject().SendMessage(std::string_view(name)), std::runtime_error);
    std::memcpy(name, "Nobody", 7);
    EXPECT_NO_THROW(r->gameObject().SendMessage(std::string_view(name)));
    EXPECT_EQ(r->got, (std::vector<std::string>{"NoArg()"}));
}

namespace {
// A counter that receives every one of `names`, each registered as one method.
struct NameCounter {
    struct Counter : Behaviour {
        int calls = 0;
        void Count() { ++calls; }
    };
    explicit NameCounter(const std::vector<std::string>& names)
        : w([&](TypeRegistry& reg) {
              auto t = reg.type<Counter>("Counter");
              for (const auto& n : names) t.method<&Counter::Count>(n);
          }) {}
    TestWorld w;
    Counter* counter = w.Create("Target")->AddComponent<Counter>();
};
} // namespace

// Names of every length sent from one buffer: a name that differs from the bound one in any single byte is not
// delivered as it.
TEST(SendByName, NamesOfEveryLengthDifferingInOneByteAreTold) {
    std::vector<std::string> names;
    for (size_t size = 1; size <= 20; ++size) {
        std::string name(size, ' ');
        for (size_t i = 0; i < size; ++i) name[i] = static_cast<char>('A' + i);
        names.push_back(name);
    }
    NameCounter counted(names);
    auto* c = counted.counter;
    for (const auto& name : names) {
        std::string buffer = name;
        for (size_t at = 0; at < name.size(); ++at) {
            buffer = name;
            c->calls = 0;
            c->gameObject().SendMessage(std::string_view(buffer));
            buffer[at] = '#';
            c->gameObject().SendMessage(std::string_view(buffer));
            buffer[at] = name[at];
            c->gameObject().SendMessage(std::string_view(buffer));
            EXPECT_EQ(c->calls, 2) << name << " changed at " << at;
        }
    }
}

// An object sent many different methods keeps delivering each one right.
TEST(SendByName, ManyMethodsToOneObject) {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("Method" + std::to_string(i));
    NameCounter counted(names);
    auto* c = counted.counter;
    for (int round = 0; round < 2; ++round)
        for (const auto& n : names) c->gameObject().SendMessage(n);
    EXPECT_EQ(c->calls, 300);
}

// A receiver that sends many other methods to its own object while the outer send runs: the object's bound sends
// grow and start over beneath the running send, which still reaches the rest of its receivers once each.
TEST(SendByName, SendsFromInsideASendThatBindManyMethods) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("Method" + std::to_string(i));
    struct Spreader : Behaviour {
        const std::vector<std::string>* names = nullptr;
        int spread = 0, counted = 0;
        void Spread() {
            ++spread;
            for (const auto& n : *names) gameObject().SendMessage(n);
        }
        void Count() { ++counted; }
    };
    struct Tail : Behaviour {
        int spread = 0;
        void Spread() { ++spread; }
    };
    TestWorld w([&](TypeRegistry& reg) {
        auto t = reg.type<Spreader>("Spreader");
        t.method<&Spreader::Spread>("Spread");
        for (const auto& n : names) t.method<&Spreader::Count>(n);
        reg.type<Tail>("Tail").method<&Tail::Spread>("Spread");
    });
    for (const bool withTail : {false, true}) {
        SCOPED_TRACE(withTail ? "two receivers" : "one receiver");
        GameObject* target = w.Create("Target");
        auto* spreader = target->AddComponent<Spreader>();
        spreader->names = &names;
        Tail* tail = withTail ? target->AddComponent<Tail>() : nullptr;
        target->SendMessage("Spread");
        target->SendMessage("Spread");
        EXPECT_EQ(spreader->spread, 2);
        EXPECT_EQ(spreader->counted, 200);
        if (tail) {
            EXPECT_EQ(tail->spread, 2);
        }
    }
}

// Registrations made after a send was bound reach the next send.
TEST(SendByName, RegistrationsAfterASendReachTheNextOne) {
    TestWorld w(RegisterTestTypes);
    struct Late : Behaviour {
        int calls = 0;
        void NoArg() { ++calls; }
    };
    GameObject* target = w.Create("Target");
    auto* r = target->AddComponent<Receiver>();
    auto* late = target->AddComponent<Late>();
    target->SendMessage("NoArg");
    w.types().type<Late>("Late").method<&Late::NoArg>("NoArg");
    target->SendMessage("NoArg");
    target->SendMessage(w.types().Intern("NoArg"));
    EXPECT_EQ(r->got.size(), 3u);
    EXPECT_EQ(late->calls, 2);
}

namespace {
// A receiver that destroys itself (or its object) and looks whether its memory is still there.
class SelfDestroyer : public Behaviour {
public:
    static inline int s_alive = 0;
    static inline bool s_heldInCall = false;
    bool wholeObject = false;
    SelfDestroyer() { ++s_alive; }
    ~SelfDestroyer() override { --s_alive; }
    void Go() {
        const int before = s_alive;
        if (wholeObject) Object::DestroyImmediate(&gameObject());
        else Object::DestroyImmediate(this);
        s_heldInCall = s_alive == before;
    }
};
class Forwarder : public Behaviour {
public:
    Ref<GameObject> next;
    bool stillHeld = false;
    void Go() {
        const int before = SelfDestroyer::s_alive;
        next->SendMessage("Go");
        stillHeld = SelfDestroyer::s_alive == before;
    }
};
} // namespace

// A receiver destroyed during a send keeps its memory until the outermost send returns, whether it was the only
// receiver, one of several, or reached from inside another send.
TEST(SendByName, DestroyedReceiversKeepTheirMemoryUntilTheOutermostSendEnds) {
    TestWorld w([](TypeRegistry& reg) {
        RegisterTestTypes(reg);
        reg.type<SelfDestroyer>("SelfDestroyer").method<&SelfDestroyer::Go>("Go");
        reg.type<Forwarder>("Forwarder").method<&Forwarder::Go>("Go");
        reg.type<Second>("Second").method<&Second::NoArg>("Go");
    });
    for (const bool wholeObject : {false, true})
        for (const bool withSecond : {false, true})
            for (const bool nested : {false, true}) {
                SCOPED_TRACE(std::string(wholeObject ? "object" : "component") + (withSecond ? ", two receivers" : "") +
                             (nested ? ", nested" : ""));
                GameObject* target = w.Create("Target");
                auto* victim = target->AddComponent<SelfDestroyer>();
                victim->wholeObject = wholeObject;
                if (withSecond) target->AddComponent<Second>();
                const int alive = SelfDestroyer::s_alive;
                SelfDestroyer::s_heldInCall = false;
                bool held = true;
                if (nested) {
                    auto* forwarder = w.Create("Forwarder")->AddComponent<Forwarder>();
                    forwarder->next = Ref<GameObject>(target);
                    forwarder->gameObject().SendMessage("Go");
                    held = forwarder->stillHeld;
                    Object::DestroyImmediate(&forwarder->gameObject());
                } else {
                    Ref<SelfDestroyer> ref(victim);
                    target->SendMessage("Go");
                    EXPECT_FALSE(ref);
                }
                EXPECT_TRUE(SelfDestroyer::s_heldInCall);
                EXPECT_TRUE(held) << "held while the outer send runs";
                EXPECT_EQ(SelfDestroyer::s_alive, alive - 1) << "released once the outermost send ended";
                if (!wholeObject) Object::DestroyImmediate(target);
            }
}

TEST(SendByName, TextsAreComparedWholeAtEveryLength) {
    for (size_t size = 0; size <= 24; ++size) {
        std::string a(size, 'x');
        for (size_t i = 0; i < size; ++i) a[i] = static_cast<char>('a' + i);
        const std::string b = a;
        EXPECT_TRUE(detail::SameText(a.data(), b.data(), size)) << size;
        for (size_t i = 0; i < size; ++i) {
            std::string c = a;
            c[i] = '#';
            EXPECT_FALSE(detail::SameText(a.data(), c.data(), size)) << size << " differing at " << i;
        }
    }
}
