#pragma once
// CCategories holds word categories read from a text asset: a line holding "@" starts a category described by the
// line without its "@"s; every other line of at least 3 characters is a word of the current category.

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCategories : public platform::Behaviour {
public:
    struct CWord {
        std::string m_Text;
        bool m_Found = false;
        /// Stored only.
        bool m_Used = false;
    };
    struct CCategory {
        bool m_Allowed = true;
        bool m_Used = false;
        /// Stored only.
        bool m_Easy = false;
        std::string m_Description;
        std::vector<CWord> m_Words;
    };

    std::shared_ptr<platform::TextAsset> m_TextResource;
    /// Longest word kept.
    int m_MaxWordSize = 10;
    bool m_RemoveSpaces = true;
    /// Removes "-", ".", "$" and "#".
    bool m_RemoveSymbols = true;
    std::vector<std::shared_ptr<CCategory>> m_Categories;
    /// Names of the easy categories.
    std::vector<std::string> m_EasyCategories;
    /// Categories whose description holds one of these (ignoring case) are not allowed.
    std::vector<std::string> m_DisabledCategories;
    std::vector<std::shared_ptr<CCategory>> m_UsedCategories;
    std::shared_ptr<CCategory> m_CurrentCategory;
    bool m_Initialsied = false;

    /// First fixed step: loads, marks the disabled categories, disables the component.
    void FixedUpdate() override;

    const std::shared_ptr<CCategory>& Category() const { return m_CurrentCategory; }
    bool HasLoaded() const { return m_Initialsied; }
    /// A random category, or with `easy` the category of a random easy name; it becomes current, is marked used and
    /// is appended to m_UsedCategories. Nothing (and a log line) without categories or easy names.
    std::shared_ptr<CCategory> PickRandomCategory(bool easy);
    /// A random word of a random category other than `categoryNotRequired` (up to 999 attempts); with a
    /// maxWordLength other than -1 only words of at most that length that IsWordAllowed. The empty text when no
    /// attempt finds one, or (with a log line) without categoryNotRequired.
    std::string GetRandomWord(const std::shared_ptr<CCategory>& categoryNotRequired, int maxWordLength,
                              bool allowSymbols);
    /// False when the word holds any of "(", ")", "_", ".", "-", "!", ",".
    static bool IsWordAllowed(std::string_view word);
    /// The first category whose description contains the name ignoring case, or nothing.
    std::shared_ptr<CCategory> GetCategory(std::string_view name) const;
    /// The category at the index, or nothing (and a log line) outside the list.
    std::shared_ptr<CCategory> GetCategory(int id) const;
    /// Makes the first category whose description contains the name current; unchanged when none does.
    void SelectCategory(const std::string& categoryName);
    /// The current category's index, or -1.
    int GetCurrentCategoryArrayId() const;
    /// The first index whose description contains the name ignoring case, or 0.
    int FindCategoryArrayId(std::string_view name) const;
    /// Empties m_UsedCategories and clears every category's m_Used and every word's m_Found.
    void ResetWords();

    /// Reads the categories of the text (the asset's, on the first fixed step).
    void LoadText(std::string_view text);
};

/// "CCategories" and its records.
void RegisterCategoriesTypes(platform::TypeRegistry& registry);
