#include "platform/scene/scene_internal.h"

#include <algorithm>

namespace platform {

namespace {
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

[[noreturn]] void ThrowNoOverload(World& world, const Component& receiver, MethodId method, const Arg& arg) {
    throw SendMessageFault(receiver.type().name() + "." + world.types().MethodName(method) + " does not take " +
                           Arg::KindName(arg.kind()));
}

/// Marks a binding in use for one send; a binding retired meanwhile is freed when its last send ends.
class BindingUse {
public:
    BindingUse(SendBinding& binding, std::vector<std::unique_ptr<SendBinding>>& retired)
        : m_binding(binding), m_retired(retired) {
        ++binding.uses;
    }
    ~BindingUse() {
        if (--m_binding.uses == 0 && m_binding.retired)
            std::erase_if(m_retired, [&](const auto& b) { return b.get() == &m_binding; });
    }
    BindingUse(const BindingUse&) = delete;
    BindingUse& operator=(const BindingUse&) = delete;

private:
    SendBinding& m_binding;
    std::vector<std::unique_ptr<SendBinding>>& m_retired;
};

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
    const auto* overloads = component.type().FindMethods(method);
    if (!overloads) return false;
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    const MethodInfo* m = ChooseOverload(*overloads, arg.kind());
    if (!m) ThrowNoOverload(m_world, component, method, arg);
    m->invoke(&component, arg);
    return true;
}

SendBinding* Messenger::Bind(GameObject& object, MethodId method) {
    auto& bound = object.m_sendBindings;
    const uint64_t generation = m_world.types().generation();
    std::unique_ptr<SendBinding>* slot = nullptr;
    for (auto& b : bound)
        if (b->method == method) {
            if (b->stamp == object.m_componentStamp && b->generation == generation) return b.get();
            slot = &b;
            break;
        }
    if (!slot) {
        if (bound.size() >= kMostBindings) {
            // An object sent very many different methods: start over, keeping the bindings sends are running in.
            for (auto& b : bound)
                if (b->uses > 0) {
                    b->retired = true;
                    m_retired.push_back(std::move(b));
                }
            bound.clear();
        }
        slot = &bound.emplace_back(std::make_unique<SendBinding>());
    } else if ((*slot)->uses > 0) {
        // A send through the old binding is still running (this send comes from inside it): it keeps its own.
        (*slot)->retired = true;
        m_retired.push_back(std::move(*slot));
        *slot = std::make_unique<SendBinding>();
    }
    SendBinding& b = **slot;
    b.method = method;
    b.stamp = object.m_componentStamp;
    b.generation = generation;
    b.count = 0;
    b.more.clear();
    for (Component* c : object.m_components) {
        if (c->isDead()) continue;
        const auto* overloads = c->m_type->FindMethods(method);
        if (!overloads) continue;
        SendBinding::Receiver& r = b.count == 0 ? b.first : b.more.emplace_back();
        ++b.count;
        r.component = c;
        for (size_t kind = 0; kind < SendBinding::kArgKinds; ++kind)
            r.byKind[kind] = ChooseOverload(*overloads, static_cast<Arg::Kind>(kind));
    }
    return &b;
}

void GameObject::SendMessage(std::string_view method, const Arg& arg) {
    const MethodId id = world().types().KnownMethodId(method);
    if (isDead()) throw MissingReference("SendMessage to a destroyed object");
    if (!id) return; // no type registered such a method: nobody receives it
    WorldInternals::messenger(world()).Send(*this, id, arg);
}

void GameObject::SendMessage(MethodId method, const Arg& arg) {
    WorldInternals::messenger(world()).Send(*this, method, arg);
}

namespace {
void CallReceiver(World& world, const SendBinding::Receiver& r, size_t kind, MethodId method, const Arg& arg) {
    if (r.component->isDead()) return;
    const MethodInfo* m = r.byKind[kind];
    if (!m) ThrowNoOverload(world, *r.component, method, arg);
    m->invoke(r.component, arg);
}
} // namespace

void Messenger::Send(GameObject& object, MethodId method, const Arg& arg) {
    if (object.isDead()) throw MissingReference("SendMessage to a destroyed object");
    // The receivers are fixed when the send starts. A called method may destroy components: their memory stays
    // until the pass ends, and a destroyed one is skipped. One that is added is not called by this send.
    SendBinding* bound = nullptr;
    for (const auto& b : object.m_sendBindings)
        if (b->method == method) {
            if (b->stamp == object.m_componentStamp && b->generation == m_world.types().generation())
                bound = b.get();
            break;
        }
    SendBinding& binding = bound ? *bound : *Bind(object, method);
    if (binding.count == 0) return;
    ObjectTable::Pass pass(WorldInternals::objects(m_world));
    BindingUse use(binding, m_retired);
    const auto kind = static_cast<size_t>(arg.kind());
    CallReceiver(m_world, binding.first, kind, method, arg);
    for (size_t i = 0; i + 1 < binding.count; ++i) CallReceiver(m_world, binding.more[i], kind, method, arg);
}

// --- timed calls ----------------------------------------------------------------------------------------------------

void Messenger::Invoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
    TimedCall call{owner.handle(), m_world.types().Intern(method), m_world.time().time + std::max(0.0f, delay),
                   repeat < 0 ? -1.0 : std::max(1e-5, static_cast<double>(repeat)), m_timedSequence++};
    m_timedCalls.push_back(call);
}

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
        TimedCall call = m_timedCalls[best];
        if (call.repeat >= 0) {
            m_timedCalls[best].due += call.repeat;
            m_timedCalls[best].sequence = m_timedSequence++;
        } else {
            m_timedCalls.erase(m_timedCalls.begin() + static_cast<long>(best));
        }
        auto* owner = static_cast<Component*>(objects.Resolve(call.owner));
        if (!owner) {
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
