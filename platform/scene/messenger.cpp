/*
 * Calls component methods by name or id, at once through SendMessage or later through timed calls.
 * A send looks in a small table of bindings on the GameObject; Bind fills an entry with the
 * receivers and one chosen overload per argument kind, and the Deliver functions call them. An
 * entry may be used only while its key equals KeyOf for the object. Timed calls go round that
 * table: Invoke queues them, and RunTimedCalls takes the due ones and has CallMethod find the
 * overload afresh.
 */
#include "platform/scene/scene_internal.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Kinds must match exactly: an Int argument does not fit a Float parameter. Parameters of kind Any
// or None never fit here; ChooseOverload falls back to them.
bool Fits(ParamKind param, Arg::Kind kind) {
    switch (kind) {
    case Arg::Kind::Text: return param == ParamKind::Text;
    case Arg::Kind::Object: return param == ParamKind::Object;
    case Arg::Kind::Int: return param == ParamKind::Int;
    case Arg::Kind::Float: return param == ParamKind::Float;
    case Arg::Kind::Bool: return param == ParamKind::Bool;
    case Arg::Kind::Vector: return param == ParamKind::Vector;
    case Arg::Kind::None: return false;
    }
    return false;
}

// With an argument the order is exact kind, then Any, then the overload without a parameter, which
// drops the argument. So an Int sent to overloads taking a Float and nothing picks the latter.
// Without an argument, the one without a parameter comes first. Null means that nothing fits.
const MethodInfo* ChooseOverload(const std::vector<const MethodInfo*>& overloads, Arg::Kind kind) {
    const MethodInfo* none = nullptr;
    const MethodInfo* any = nullptr;
    for (const MethodInfo* m : overloads) {
        if (m->param == ParamKind::None) none = m;
        else if (m->param == ParamKind::Any) any = m;
    }
    if (kind != Arg::Kind::None) {
        for (const MethodInfo* m : overloads)
            if (Fits(m->param, kind)) return m;
        if (any) return any;
        return none;
    }
    if (none) return none;
    if (any) return any;
    // Nothing arrives as an empty text or an empty reference.
    for (const MethodInfo* m : overloads)
        if (m->param == ParamKind::Text || m->param == ParamKind::Object) return m;
    return nullptr;
}

/// The caller of an argument kind that fits no overload of `self`'s method: raises the fault a send of it gives.
[[noreturn]] void NoOverload(const MethodInfo& self, Component* receiver, const Arg& arg) {
    throw SendMessageFault(receiver->type().name() + "." + self.name + " does not take " + Arg::KindName(arg.kind()));
}

constexpr size_t kMostBindings = 64;
} // namespace

const char* Arg::KindName(Kind kind) {
    switch (kind) {
    case Kind::None: return "nothing";
    case Kind::Text: return "a text";
    case Kind::Object: return "an object";
    case Kind::Int: return "an int";
    case Kind::Float: return "a float";
    case Kind::Bool: return "a bool";
    case Kind::Vector: return "a vector";
    }
    return "?";
}

// --- sending --------------------------------------------------------------------------------------------------------

bool Messenger::CallMethod(Component& component, MethodId method, const Arg& arg) {
    // False means that the type has no method of this id. One that exists but cannot take the
    // argument throws instead.
    const auto* overloads = component.type().FindMethods(method);
    if (!overloads) return false;
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    const MethodInfo* m = ChooseOverload(*overloads, arg.kind());
    if (!m) NoOverload(*overloads->front(), &component, arg);
    m->invoke(&component, arg);
    return true;
}

// A change in either part makes the object's entries stale. This relies on neither part going
// down: 5 + 3 and 4 + 4 would give the same key.
inline uint64_t Messenger::KeyOf(const GameObject& object) noexcept {
    return object.m_componentStamp + TypeRegistry::generation();
}

// With a null entry this takes a new slot; otherwise it refills the given one and keeps its
// remembered name. The returned reference holds only until the next Bind on the object, which may
// move the array or reuse the slot.
SendEntry& Messenger::Bind(GameObject& object, MethodId method, SendEntry* entry) {
    TypeRegistry& types = object.world().types();
    if (!entry) {
        if (object.m_sendCount == object.m_sendCapacity) {
            if (object.m_sendCapacity >= kMostBindings) {
                // An object sent very many different methods: start over. Running sends hold copies of their
                // receivers, so no entry is in use.
                object.m_sendCount = 0;
            } else {
                // Room grows 0, 2, 4 and so on up to kMostBindings, after which the slots are used
                // again from the first.
                const uint16_t capacity = object.m_sendCapacity ? static_cast<uint16_t>(object.m_sendCapacity * 2) : 2;
                auto grown = std::make_unique<SendEntry[]>(capacity);
                std::move(object.m_sends.get(), object.m_sends.get() + object.m_sendCount, grown.get());
                object.m_sends = std::move(grown);
                object.m_sendCapacity = capacity;
            }
        }
        entry = &object.m_sends[object.m_sendCount++];
        // No recorded name has the length kNoName, so lookups by name pass over this slot until
        // EntryByName notes one.
        entry->nameData = nullptr;
        entry->nameSize = SendEntry::kNoName;
    }
    SendEntry& e = *entry;
    e.method = method;
    e.text = types.MethodName(method).c_str();
    e.key = 0; // not current until every receiver is bound
    e.singleKey = 0;
    e.objects = &WorldInternals::objects(object.world());
    e.count = 0;
    e.more.clear();
    for (Component* c : object.m_components) {
        if (c->isDead()) continue;
        const auto* overloads = c->m_type->FindMethods(method);
        if (!overloads) continue;
        // The first receiver lives in the entry itself and the rest in more: three receivers are
        // first, more[0] and more[1].
        SendEntry::Receiver& r = e.count == 0 ? e.first : e.more.emplace_back();
        ++e.count;
        r.component = c;
        for (size_t kind = 0; kind < SendEntry::kArgKinds; ++kind) {
            const MethodInfo* m = ChooseOverload(*overloads, static_cast<Arg::Kind>(kind));
            // A kind that fits nothing is bound to NoOverload, so binding succeeds and the fault
            // comes only when that kind is sent. The front overload just supplies the method's
            // name for the message.
            r.byKind[kind] = m ? SendEntry::Call{m->call, m} : SendEntry::Call{NoOverload, overloads->front()};
        }
    }
    e.key = Messenger::KeyOf(object);
    // Set only for exactly one receiver, so that Send can test "current" and "single" with one
    // comparison.
    if (e.count == 1) e.singleKey = e.key;
    return e;
}

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void ThrowDeadTarget() {
    throw MissingReference("SendMessage to a destroyed object");
}

/// Calls the one receiver of a current binding. A current binding holds no destroyed component: destroying one
/// raises the object's stamp. A called method may destroy components: their memory stays until the pass ends.
[[gnu::always_inline]] inline void DeliverToOne(const SendEntry& e, const Arg& arg, size_t kind) {
    // All that is needed is read from the entry before the call, since the called method may send
    // again and refill or move it.
    Component* c = e.first.component;
    const SendEntry::Call call = e.first.byKind[kind];
    ObjectTable& objects = *e.objects;
    if (objects.inPass()) return call.call(*call.method, c, arg); // the running pass keeps destroyed memory
    ObjectTable::Pass pass(objects);
    call.call(*call.method, c, arg);
}

/// Calls every receiver of a binding of more than one, in component order. The receivers are copied first: a called
/// method may send again and so bind this object's entries anew.
[[gnu::noinline]] void DeliverToMany(const SendEntry& e, const Arg& arg, size_t kind) {
    // Up to 8 receivers are copied to the stack; a ninth moves the whole copy to the heap.
    constexpr size_t kOnStack = 8;
    struct Call {
        Component* component;
        SendEntry::Call call;
    };
    Call onStack[kOnStack];
    std::vector<Call> onHeap;
    Call* calls = onStack;
    const size_t count = e.count;
    if (count > kOnStack) {
        onHeap.resize(count);
        calls = onHeap.data();
    }
    calls[0] = {e.first.component, e.first.byKind[kind]};
    for (size_t i = 1; i < count; ++i) calls[i] = {e.more[i - 1].component, e.more[i - 1].byKind[kind]};
    // One pass spans the whole loop, so isDead can still be read on a receiver that an earlier one
    // destroyed.
    ObjectTable::Pass pass(*e.objects);
    for (size_t i = 0; i < count; ++i) {
        Component* c = calls[i].component;
        if (c->isDead()) continue;
        calls[i].call.call(*calls[i].call.method, c, arg);
    }
}

/// Calls the receivers of a current binding, however many. One that is added during the send is not called by it.
[[gnu::noinline]] void Deliver(const SendEntry& e, const Arg& arg, size_t kind) {
    if (e.count == 1) return DeliverToOne(e, arg, kind);
    // A binding without receivers is valid and the send does nothing.
    if (e.count != 0) DeliverToMany(e, arg, kind);
}

/// The argument of a send without one.
constinit const Arg kNoArg;
} // namespace

// The slower lookup by name: first by the address, length and text of the name, then by method id.
// It returns a current entry, or null for a name that no type registered.
SendEntry* Messenger::EntryByName(GameObject& object, std::string_view method) {
    TypeRegistry& types = object.world().types();
    SendEntry* e = object.m_sends.get();
    SendEntry* const end = e + object.m_sendCount;
    // The text is compared too because a caller may reuse a buffer: "Jump" and then "Fire" at one
    // address have the same length.
    for (; e != end; ++e)
        if (e->nameData == method.data() && e->nameSize == method.size() &&
            detail::SameText(e->text, method.data(), method.size()))
            break;
    if (e != end) return e->key == KeyOf(object) ? e : &Bind(object, e->method, e);
    const MethodId id = types.KnownMethodId(method);
    if (!id) return nullptr; // no type registered such a method: nobody receives it
    for (e = object.m_sends.get(); e != end; ++e)
        if (e->method == id) break;
    if (e == end || e->key != KeyOf(object)) e = &Bind(object, id, e == end ? nullptr : e);
    if (method.size() < SendEntry::kNoName) {
        // Equal names at different addresses share one entry, which remembers the address used
        // last.
        e->nameData = method.data();
        e->nameSize = static_cast<uint32_t>(method.size());
    }
    return e;
}

inline void Messenger::Send(GameObject& object, std::string_view method, const Arg& arg, size_t kind) {
    if (object.isDead()) [[unlikely]] ThrowDeadTarget();
    // The common case: the entry last sent from where the name lies, holding the same text, current and with one
    // receiver.
    SendEntry* e = object.m_sends.get();
    SendEntry* const end = e + object.m_sendCount;
    // Stops at the first match of address and length even if the text differs; EntryByName then
    // searches further.
    for (; e != end; ++e)
        if (e->nameData == method.data() && e->nameSize == method.size()) break;
    if (e == end || !detail::SameText(e->text, method.data(), method.size()) ||
        e->singleKey != KeyOf(object)) [[unlikely]] {
        e = EntryByName(object, method);
        if (e) Deliver(*e, arg, kind);
        return;
    }
    DeliverToOne(*e, arg, kind);
}

inline void Messenger::Send(GameObject& object, MethodId method, const Arg& arg, size_t kind) {
    if (object.isDead()) [[unlikely]] ThrowDeadTarget();
    SendEntry* e = object.m_sends.get();
    SendEntry* const end = e + object.m_sendCount;
    for (; e != end; ++e)
        if (e->method == method) break;
    if (e == end || e->singleKey != KeyOf(object)) [[unlikely]] {
        // A singleKey that differs may only mean that the receivers are not exactly one. Binding
        // again is needed only if key is stale too.
        if (e == end || e->key != KeyOf(object))
            e = &Bind(object, method, e == end ? nullptr : e);
        Deliver(*e, arg, kind);
        return;
    }
    DeliverToOne(*e, arg, kind);
}

// The 0 must be the value of Arg::Kind::None, as Bind fills byKind by casting the index to that
// enum.
void GameObject::SendMessage(std::string_view method) { Messenger::Send(*this, method, kNoArg, 0); }

void GameObject::SendMessage(std::string_view method, const Arg& arg) {
    Messenger::Send(*this, method, arg, static_cast<size_t>(arg.kind()));
}

void GameObject::SendMessage(MethodId method) { Messenger::Send(*this, method, kNoArg, 0); }

void GameObject::SendMessage(MethodId method, const Arg& arg) {
    Messenger::Send(*this, method, arg, static_cast<size_t>(arg.kind()));
}

void Component::SendMessage(std::string_view method) const { m_gameObject->SendMessage(method); }

// --- timed calls ----------------------------------------------------------------------------------------------------

void Messenger::Invoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
    // A negative delay counts as 0. A negative repeat is stored as -1 and means a single call; a
    // repeat of 0 becomes 1e-5, so that the due time still moves forward.
    TimedCall call{owner.handle(), m_world.types().Intern(method), m_world.time().time + std::max(0.0f, delay),
                   repeat < 0 ? -1.0 : std::max(1e-5, static_cast<double>(repeat)), m_timedSequence++};
    m_timedCalls.push_back(call);
}

// Without a method, all calls of the owner go. Handles are compared, not resolved, so this also
// works once the owner is gone.
void Messenger::CancelCalls(const ObjectHandle& owner, std::optional<MethodId> method) {
    auto& calls = m_timedCalls;
    auto matches = [&](const TimedCall& c) { return c.owner == owner && (!method || c.method == *method); };
    calls.erase(std::remove_if(calls.begin(), calls.end(), matches), calls.end());
}

bool Messenger::IsInvoking(const ObjectHandle& owner, std::optional<MethodId> method) const {
    for (const auto& c : m_timedCalls)
        if (c.owner == owner && (!method || c.method == *method)) return true;
    return false;
}

// Each round picks the earliest due call, the lower sequence winning a tie. At time 1.0, a call
// due at 0.5 that repeats every 0.25 runs for 0.5, 0.75 and 1.0 and is left due at 1.25. After
// 1000 rounds the remaining calls wait for the next run.
void Messenger::RunTimedCalls() {
    ObjectTable& objects = WorldInternals::objects(m_world);
    ObjectTable::Pass pass(objects);
    // Calls due this frame, in due order; a repeating call fires as often as its period fits.
    for (int guard = 0; guard < 1000; ++guard) {
        size_t best = m_timedCalls.size();
        for (size_t i = 0; i < m_timedCalls.size(); ++i) {
            const auto& c = m_timedCalls[i];
            if (c.due > m_world.time().time + 1e-9) continue;
            if (best == m_timedCalls.size() || c.due < m_timedCalls[best].due ||
                (c.due == m_timedCalls[best].due && c.sequence < m_timedCalls[best].sequence))
                best = i;
        }
        if (best == m_timedCalls.size()) return;
        // The call is copied and its queue entry moved on or erased before the method runs,
        // because the method may itself queue or cancel calls and so shift the vector.
        TimedCall call = m_timedCalls[best];
        if (call.repeat >= 0) {
            m_timedCalls[best].due += call.repeat;
            // A fresh sequence puts the repeat behind calls already queued for the same due time.
            m_timedCalls[best].sequence = m_timedSequence++;
        } else {
            m_timedCalls.erase(m_timedCalls.begin() + static_cast<long>(best));
        }
        auto* owner = static_cast<Component*>(objects.Resolve(call.owner));
        if (!owner) {
            // The owner no longer resolves, so its other queued calls are dropped along with this
            // one.
            CancelCalls(call.owner, std::nullopt);
            continue;
        }
        bool found = false;
        Guarded(m_world, owner, "Invoke", [&] { found = CallMethod(*owner, call.method, Arg()); });
        if (!found)
            m_world.log().Write(LogLevel::Error, "Trying to Invoke method: " + owner->type().name() + "." +
                                                     m_world.types().MethodName(call.method) + " couldn't be called.",
                                owner);
    }
}

} // namespace platform
