// style_fixtures.hpp - small elements and chain builders for the style tests.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace tessary::foundations::testing {

// Elements whose field tables only name their fields: the lookups compare tables and
// indices, and messages read the names.
template <int N>
struct FakeElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "FakeElem";
    static const ElementTable table;
};

inline constexpr FieldTableEntry fake_text_fields[] = {{"size"}, {"lang"}, {"dir"}};
inline constexpr FieldTableEntry fake_par_fields[] = {{"leading"}, {"justify"}, {"spacing"}};

template <>
inline const ElementTable FakeElem<0>::table = element_table<FakeElem<0>>("text", "Text", "", fake_text_fields);
template <>
inline const ElementTable FakeElem<1>::table = element_table<FakeElem<1>>("par", "Paragraph", "", fake_par_fields);
template <>
inline const ElementTable FakeElem<2>::table = element_table<FakeElem<2>>("tag", "Tag", "", {});

inline const ElementTable& text_elem = FakeElem<0>::table;
inline const ElementTable& par_elem = FakeElem<1>::table;
inline const ElementTable& tag_elem = FakeElem<2>::table;

// A show rule whose recipe is a number.
struct NumberRecipe final : Recipe {
    explicit NumberRecipe(std::int64_t n) noexcept : number(n) {}
    std::int64_t number;
};

inline const RecipeOps number_recipe_ops{
    [](const Recipe& r, platform::memo::SipHasher& h) { h.write_i64(static_cast<const NumberRecipe&>(r).number); },
    [](const Recipe& r, std::string& out) {
        out += "recipe " + std::to_string(static_cast<const NumberRecipe&>(r).number);
    },
};

inline ShowRule show_rule(std::int64_t n)
{
    return ShowRule{utils::SharedRef<Recipe>::make<NumberRecipe>(n), &number_recipe_ops};
}

inline StyleProperty prop(const ElementTable& element, std::uint8_t field, std::int64_t value)
{
    return StyleProperty::make(element, field, value);
}

inline Styles list(std::initializer_list<StyleEntry> entries)
{
    Styles styles;
    for (const auto& e : entries)
        styles.push(e);
    return styles;
}

// The debug text of each entry, in list order.
inline std::vector<std::string> debug_texts(const Styles& styles)
{
    std::vector<std::string> out;
    for (const auto& slot : styles.slots())
        out.push_back(slot.entry.debug_text());
    return out;
}

// Owns the lists and links of a chain built from lists given outermost first.
class ChainBuilder {
public:
    explicit ChainBuilder(std::vector<Styles> outermost_first)
    {
        for (auto& styles : outermost_first) {
            m_lists.push_back(std::move(styles));
            push_link(m_lists.back());
        }
    }
    // Pushes one more list onto the innermost link.
    const StyleChain& push(Styles styles)
    {
        m_lists.push_back(std::move(styles));
        push_link(m_lists.back());
        return m_links.back();
    }
    [[nodiscard]] const StyleChain& chain() const { return m_links.empty() ? m_empty : m_links.back(); }

private:
    void push_link(const Styles& styles)
    {
        if (m_links.empty())
            m_links.emplace_back(styles);
        else
            m_links.push_back(m_links.back().chain(styles));
    }

    std::deque<Styles> m_lists;     // stable addresses: links borrow them
    std::deque<StyleChain> m_links; // each link points at the one before
    StyleChain m_empty;
};

} // namespace tessary::foundations::testing
