/*
 * Builds a list of word categories from marked-up text and serves random or named picks from it.
 * The first fixed step loads the asset, marks the disabled categories and switches the component
 * off; the other calls then work on m_Categories. Categories are shared pointers, so
 * m_CurrentCategory and m_UsedCategories refer to the same objects as the list, and a flag set
 * through one is seen through the others. Name lookups match any part of a description, and the
 * first match in list order wins.
 */
#include "dictionary/categories.h"

#include "dictionary/word_text.h"
#include "foundation/util/util.h"
#include "platform/log.h"

#include <algorithm>

using Dictionary::WordText::ContainsIgnoringCase;

namespace {
// Bounds the retries in GetRandomWord, which would otherwise loop forever when no word can
// qualify, for example when the only category is the one to leave out.
constexpr int kWordAttempts = 999;
}

void CCategories::FixedUpdate() {
    if (m_Initialsied) return;
    if (m_TextResource) {
        try {
            LoadText(m_TextResource->text);
        } catch (const std::exception& fault) {
            platform::Debug::LogError(
                std::string("[ Categories: cannot read ") + m_TextResource->name + ": " + fault.what() + " ]", this);
        }
    } else {
        platform::Debug::Log("[ Categories: no text resource ]", this);
    }
    // Runs after the load because it marks the categories just read. Part of a description is
    // enough: the entry "sport" also marks "Water Sports".
    for (const std::shared_ptr<CCategory>& category : m_Categories)
        for (const std::string& disabled : m_DisabledCategories)
            if (ContainsIgnoringCase(category->m_Description, disabled)) category->m_Allowed = false;
    // The flag set next keeps a later enable from loading again, which would append every category
    // a second time.
    setEnabled(false);
    m_Initialsied = true;
}

// Appends to m_Categories without emptying it first. `current` is the category opened by the
// latest "@" line; words before the first such line have no category and are dropped.
void CCategories::LoadText(std::string_view text) {
    std::shared_ptr<CCategory> current;
    for (std::string_view line : Dictionary::WordText::Lines(text)) {
        if (line.find('@') != std::string_view::npos) {
            current = std::make_shared<CCategory>();
            // Every "@" goes, wherever it stands: "@Ani@mals" becomes "Animals".
            for (char c : line)
                if (c != '@') current->m_Description.push_back(c);
            m_Categories.push_back(current);
            continue;
        }
        // Measured on the raw line, before spaces and symbols are removed, so "a-b" passes and is
        // stored as "ab" when symbols are removed.
        if (line.size() < 3) continue;
        std::string word;
        for (char c : line) {
            if (m_RemoveSpaces && c == ' ') continue;
            if (m_RemoveSymbols && (c == '-' || c == '.' || c == '$' || c == '#')) continue;
            word.push_back(c);
        }
        // Measured after the removals. With the default settings "polar bear" counts as 9 and is
        // kept, while "ice cream bar" counts as 11 and is dropped. The size is in bytes.
        if (static_cast<long long>(word.size()) > m_MaxWordSize || !current) continue;
        current->m_Words.push_back(CWord{std::move(word), false, false});
    }
}

// Earlier picks are not excluded, so a category can be picked again and then stands in
// m_UsedCategories more than once.
std::shared_ptr<CCategories::CCategory> CCategories::PickRandomCategory(bool easy) {
    if (m_Categories.empty()) {
        platform::LogOnce("Categories: none to pick", "[ Categories: there are no categories to pick from ]", this);
        return nullptr;
    }
    int index = 0;
    if (easy) {
        if (m_EasyCategories.empty()) {
            platform::LogOnce("Categories: no easy names", "[ Categories: there are no easy category names ]", this);
            return nullptr;
        }
        const int name = Util::GetNextRandom(0, static_cast<int>(m_EasyCategories.size()));
        // An easy name that matches no description gives index 0, so the first category is picked;
        // the empty-list check above makes that index valid.
        index = FindCategoryArrayId(m_EasyCategories[static_cast<std::size_t>(name)]);
    } else {
        index = Util::GetNextRandom(0, static_cast<int>(m_Categories.size()));
    }
    m_CurrentCategory = m_Categories[static_cast<std::size_t>(index)];
    m_CurrentCategory->m_Used = true;
    m_UsedCategories.push_back(m_CurrentCategory);
    return m_CurrentCategory;
}

std::string CCategories::GetRandomWord(const std::shared_ptr<CCategory>& categoryNotRequired, int maxWordLength,
                                       bool /*allowSymbols*/) {
    if (!categoryNotRequired) {
        platform::LogOnce("Categories: no category to leave out",
                          "[ Categories: GetRandomWord needs the category to leave out ]", this);
        return {};
    }
    if (m_Categories.empty()) {
        platform::LogOnce("Categories: none to pick", "[ Categories: there are no categories to pick from ]", this);
        return {};
    }
    for (int attempt = 0; attempt < kWordAttempts; ++attempt) {
        const CCategory& category =
            *m_Categories[static_cast<std::size_t>(Util::GetNextRandom(0, static_cast<int>(m_Categories.size())))];
        // Compared by description rather than by pointer, so another category with the same
        // description is left out too. A rejected draw uses up one attempt.
        if (category.m_Description == categoryNotRequired->m_Description) continue;
        // Checked before drawing a word, since an empty list has no valid index. The log key holds
        // the description, so each such category is reported under its own key.
        if (category.m_Words.empty()) {
            platform::LogOnce(std::string("Categories: wordless category ") + category.m_Description,
                              std::string("[ Categories: the category ") + category.m_Description + " holds no words ]",
                              this);
            continue;
        }
        const std::string& word =
            category
                .m_Words[static_cast<std::size_t>(Util::GetNextRandom(0, static_cast<int>(category.m_Words.size())))]
                .m_Text;
        // A maxWordLength of -1 switches off the character check as well as the length check. With
        // 5, "tiger" passes, but "t-rex" is refused for its "-" although its length fits.
        if (maxWordLength != -1 && (static_cast<long long>(word.size()) > maxWordLength || !IsWordAllowed(word)))
            continue;
        return word;
    }
    return {};
}

bool CCategories::IsWordAllowed(std::string_view word) {
    return word.find_first_of("()_.-!,") == std::string_view::npos;
}

// List order decides between several matches: for "cat", a category "Education" listed before
// "Cats" is the one returned.
std::shared_ptr<CCategories::CCategory> CCategories::GetCategory(std::string_view name) const {
    for (const std::shared_ptr<CCategory>& category : m_Categories)
        if (ContainsIgnoringCase(category->m_Description, name)) return category;
    return nullptr;
}

std::shared_ptr<CCategories::CCategory> CCategories::GetCategory(int id) const {
    // The negative test comes first, because a negative id cast to std::size_t would turn into a
    // huge number.
    if (id < 0 || static_cast<std::size_t>(id) >= m_Categories.size()) {
        platform::LogOnce("Categories: index outside the list", "[ Categories: a category index is outside the list ]",
                          this);
        return nullptr;
    }
    return m_Categories[static_cast<std::size_t>(id)];
}

void CCategories::SelectCategory(const std::string& categoryName) {
    if (std::shared_ptr<CCategory> category = GetCategory(std::string_view(categoryName))) m_CurrentCategory = category;
}

// Compares pointers, so two categories with equal descriptions are told apart. A current category
// that is no longer in the list gives -1.
int CCategories::GetCurrentCategoryArrayId() const {
    if (!m_CurrentCategory) return -1;
    for (std::size_t i = 0; i < m_Categories.size(); ++i)
        if (m_Categories[i] == m_CurrentCategory) return static_cast<int>(i);
    return -1;
}

// The result 0 means either the first category or no match, and for an empty list it is not a
// valid index. GetCategory by name tells these cases apart.
int CCategories::FindCategoryArrayId(std::string_view name) const {
    for (std::size_t i = 0; i < m_Categories.size(); ++i)
        if (ContainsIgnoringCase(m_Categories[i]->m_Description, name)) return static_cast<int>(i);
    return 0;
}

// The current category, each m_Allowed and each word's m_Used stay as they are.
void CCategories::ResetWords() {
    m_UsedCategories.clear();
    for (const std::shared_ptr<CCategory>& category : m_Categories) {
        category->m_Used = false;
        for (CWord& word : category->m_Words)
            word.m_Found = false;
    }
}

// The registered names are strings of their own, so renaming a member in C++ does not change the
// name it is registered under.
void RegisterCategoriesTypes(platform::TypeRegistry& reg) {
    reg.record<CCategories::CWord>("CCategories.CWord")
        .field("m_Text", &CCategories::CWord::m_Text)
        .field("m_Found", &CCategories::CWord::m_Found)
        .field("m_Used", &CCategories::CWord::m_Used);
    reg.record<CCategories::CCategory>("CCategories.CCategory")
        .field("m_Allowed", &CCategories::CCategory::m_Allowed)
        .field("m_Used", &CCategories::CCategory::m_Used)
        .field("m_Easy", &CCategories::CCategory::m_Easy)
        .field("m_Description", &CCategories::CCategory::m_Description)
        .field("m_Words", &CCategories::CCategory::m_Words);
    reg.type<CCategories>("CCategories")
        .field("m_TextResource", &CCategories::m_TextResource)
        .field("m_MaxWordSize", &CCategories::m_MaxWordSize)
        .field("m_RemoveSpaces", &CCategories::m_RemoveSpaces)
        .field("m_RemoveSymbols", &CCategories::m_RemoveSymbols)
        .field("m_Categories", &CCategories::m_Categories)
        .field("m_EasyCategories", &CCategories::m_EasyCategories)
        .field("m_DisabledCategories", &CCategories::m_DisabledCategories)
        .field("m_UsedCategories", &CCategories::m_UsedCategories)
        .field("m_CurrentCategory", &CCategories::m_CurrentCategory)
        .field("m_Initialsied", &CCategories::m_Initialsied)
        .method<&CCategories::SelectCategory>("SelectCategory")
        .method<&CCategories::ResetWords>("ResetWords");
}
