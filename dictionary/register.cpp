/*
 * Passes one registry through nine per-class functions in turn, so that a single call describes
 * the whole word dictionary. A class with its own registration function is covered by this call
 * only if that function is also called here.
 */
#include "dictionary/register.h"

#include "dictionary/anagrams.h"
#include "dictionary/basic_dictionary.h"
#include "dictionary/categories.h"
#include "dictionary/common_words.h"
#include "dictionary/custom_dictionary.h"
#include "dictionary/daily_words.h"
#include "dictionary/dictionary.h"
#include "dictionary/scrabble_data.h"
#include "dictionary/word_pot.h"

// Each class registers its own types beside it.
void RegisterDictionaryTypes(platform::TypeRegistry& registry) {
    RegisterWordDictionaryTypes(registry);
    RegisterAnagramsTypes(registry);
    RegisterScrabbleDataTypes(registry);
    RegisterWordPotTypes(registry);
    RegisterCategoriesTypes(registry);
    RegisterBasicDictionaryTypes(registry);
    RegisterCommonWordsTypes(registry);
    RegisterCustomDictionaryTypes(registry);
    RegisterDailyWordsTypes(registry);
}
