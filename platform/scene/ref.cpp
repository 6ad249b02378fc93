#include "platform/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

/// The type's name as C++ source writes it ("marlint::UI::CSprite"), or the compiler's name when it cannot be read.
std::string ReadableName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

void ThrowMissingReference(const std::type_info& type) {
    throw MissingReference("The object of type " + ReadableName(type) + " has been destroyed or was never assigned");
}

} // namespace platform
