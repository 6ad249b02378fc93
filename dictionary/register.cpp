#include "dictionary/register.h"

#include "dictionary/anagrams.h"
#include "dictionary/dictionary.h"

// Each class registers its own types beside it.
void RegisterDictionaryTypes(platform::TypeRegistry& registry) {
    RegisterWordDictionaryTypes(registry);
    RegisterAnagramsTypes(registry);
}
