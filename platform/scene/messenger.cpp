#include "platform/scene/scene_internal.h"

#include <algorithm>

namespace platform {

namespace {
const MethodInfo* ChooseOverload(const std::vector<const MethodInfo*>& overloads, const Arg& arg) {
    const MethodInfo* none = nullptr;
    const MethodInfo* any = nullptr;
    for (const MethodInfo* m : overloads) {
        if (m->param == ParamKind::None) none = m;
        else if (m->param == ParamKind::Any) any = m;
    }
    Arg::Kind k = arg.kind();
    if (k != Arg::Kind::None) {
        for (const MethodInfo* m : overloads) {
            bool match = (k == Arg::Kind::Text && m->param == ParamKind::Text) ||
                         (k == Arg::Kind::Object && m->param == ParamKind::Object) ||
                         (k == Arg::Kind::Int && m->param == ParamKind::Int) ||
                         (k == Arg::Kind::Float && m->param == ParamKind::Float) ||
                         (k == Arg::Kind::Bool && m->param == ParamKind::Bool) ||
                         (k == Arg::Kind::Vector && m->param == ParamKind::Vector);
            if (match) return m;
        }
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
    const MethodInfo* m = ChooseOverload(*overloads, arg);
    if (!m)
        throw SendMessageFault(component.type().name() + "." + m_world.types().MethodName(method) +
                               " does not take " + Arg::KindName(arg.kind()));
    m->invoke(&component, arg);
    return true;
}

void Messenger::Send(GameObject& object, MethodId method, const Arg& arg) {
    if (object.isDead()) throw MissingReference("SendMessage to a destroyed object");
    // The receivers are fixed when the send starts; a called method may add or remove components, so each is
    // looked up again by handle before its call.
    ObjectHandle inlineBuffer[16];
    std::vector<ObjectHandle> heap;
    ObjectHandle* receivers = inlineBuffer;
    size_t count = 0;
    for (Component* c : object.m_components) {
        if (c->isDead() || !c->m_type->FindMethods(method)) continue;
        if (count == 16 && heap.empty()) heap.assign(inlineBuffer, inlineBuffer + 16);
        if (!heap.empty()) heap.push_back(c->handle());
        else inlineBuffer[count] = c->handle();
        ++count;
    }
    if (!heap.empty()) receivers = heap.data();
    if (count == 0) return;
    ObjectTable& objects = WorldInternals::objects(m_world);
    ObjectTable::Pass pass(objects);
    for (size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(objects.Resolve(receivers[i]));
        if (!c) continue;
        const MethodInfo* m = ChooseOverload(*c->m_type->FindMethods(method), arg);
        if (!m)
            throw SendMessageFault(c->type().name() + "." + m_world.types().MethodName(method) + " does not take " +
                                   Arg::KindName(arg.kind()));
        m->invoke(c, arg);
    }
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
