#pragma once
// Two empty components of the consent area: scenes may carry them; they hold nothing and do nothing.

#include "platform/object.h"
#include "platform/reflection.h"

class CConsentClear : public platform::Behaviour {};

class CCustomConsentForm : public platform::Behaviour {};

/// "CConsentClear".
void RegisterConsentClearTypes(platform::TypeRegistry& registry);
/// "CCustomConsentForm".
void RegisterCustomConsentFormTypes(platform::TypeRegistry& registry);
