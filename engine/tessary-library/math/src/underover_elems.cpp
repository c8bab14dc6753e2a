// underover_elems.cpp - the tables of the ten line and delimiter marks.
#include "tessary/math/underover_elems.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

#include <array>

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

// A row is tied to its element by position: row K supplies the name, title, character and side for
// LineMarkElem<K> or DelimMarkElem<K>.
struct MarkRow {
    std::string_view name;
    std::string_view title;
    char32_t mark;  // 0 for a plain line
    bool below;
};

constexpr std::array<MarkRow, 2> line_rows{{
    {"underline", "Underline", 0, true},
    {"overline", "Overline", 0, false},
}};

// The row order has to match delim_tables and the readers in get_delim_mark_annotation, because
// one index serves all three. Index 3, for example, stands for overbracket, U+23B4 and
// delim_annotation<3>. Swapping two rows here alone would still compile but give elements the
// wrong names and characters.
constexpr std::array<MarkRow, 8> delim_rows{{
    {"underbrace", "Underbrace", U'\u23DF', true},
    {"overbrace", "Overbrace", U'\u23DE', false},
    {"underbracket", "Underbracket", U'\u23B5', true},
    {"overbracket", "Overbracket", U'\u23B4', false},
    {"underparen", "Underparen", U'\u23DD', true},
    {"overparen", "Overparen", U'\u23DC', false},
    {"undershell", "Undershell", U'\u23E1', true},
    {"overshell", "Overshell", U'\u23E0', false},
}};

constexpr std::string_view line_docs = "A horizontal line under or over content.";
constexpr std::string_view delim_docs = "A horizontal delimiter under or over content, with an optional annotation.";

template <int K>
constexpr fnd::ElementTable line_mark_table()
{
    // K indexes the row during constant evaluation, so a K past the end of line_rows stops the
    // build instead of reading out of bounds.
    fnd::ElementTable t = fnd::declared_element_table<LineMarkElem<K>>(line_rows[K].name, line_rows[K].title, line_docs);
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

template <int K>
constexpr fnd::ElementTable delim_mark_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<DelimMarkElem<K>>(delim_rows[K].name, delim_rows[K].title, delim_docs);
    // The capability hook is set on the finished table, before it becomes the const static member,
    // which can no longer be changed.
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

// A separate instance exists for each K because the field table is a static member of
// DelimMarkElem<K>. The right K must therefore be picked before the annotation can be read.
template <int K>
std::optional<fnd::Content> delim_annotation(const fnd::Content& element, const fnd::StyleChain& styles)
{
    // Entry 1 is the annotation, after the body at 0, so reordering the element's fields would
    // change what is read here. The lookup considers the element and then the style chain, which
    // lets a set rule supply the annotation.
    const fnd::Value value = *DelimMarkElem<K>::fields[1].field_get_or_style(element, styles);
    // A none value becomes an empty optional, so callers have one form of absence to test.
    if (value.is(fnd::ValueKind::None))
        return std::nullopt;
    return value.as_content();
}

} // namespace

// The fields member is specialised ahead of table, since an explicit specialisation must be
// declared before any use that would instantiate it. With constinit the table is initialised at
// compile time, so other static initialisers can rely on it.
#define TESSARY_LINE_MARK(K)                                                                                          \
    template <>                                                                                                       \
    constexpr fnd::FieldTableOf<LineMarkElem<K>::Fields> LineMarkElem<K>::fields = fnd::field_table<LineMarkElem<K>>(); \
    template <>                                                                                                       \
    constinit const fnd::ElementTable LineMarkElem<K>::table = line_mark_table<K>();
#define TESSARY_DELIM_MARK(K)                                                                                         \
    template <>                                                                                                       \
    constexpr fnd::FieldTableOf<DelimMarkElem<K>::Fields> DelimMarkElem<K>::fields =                                 \
        fnd::field_table<DelimMarkElem<K>>();                                                                         \
    template <>                                                                                                       \
    constinit const fnd::ElementTable DelimMarkElem<K>::table = delim_mark_table<K>();

// A new delimiter row needs its own line here, an entry in delim_tables and one in the reader
// array, with the array sizes raised to match.
TESSARY_LINE_MARK(0)
TESSARY_LINE_MARK(1)
TESSARY_DELIM_MARK(0)
TESSARY_DELIM_MARK(1)
TESSARY_DELIM_MARK(2)
TESSARY_DELIM_MARK(3)
TESSARY_DELIM_MARK(4)
TESSARY_DELIM_MARK(5)
TESSARY_DELIM_MARK(6)
TESSARY_DELIM_MARK(7)

#undef TESSARY_LINE_MARK
#undef TESSARY_DELIM_MARK

namespace {

constexpr std::array<const fnd::ElementTable*, 8> delim_tables{
    &UnderbraceElem::table,   &OverbraceElem::table,   &UnderbracketElem::table, &OverbracketElem::table,
    &UnderparenElem::table,   &OverparenElem::table,   &UndershellElem::table,   &OvershellElem::table};

// Elements are recognised by the address of their table, not by name. The result is empty for
// anything that is not a delimiter mark, underline and overline included.
std::optional<std::size_t> delim_index(const fnd::ElementTable& element) noexcept
{
    for (std::size_t i = 0; i < delim_tables.size(); ++i)
        if (delim_tables[i] == &element)
            return i;
    return std::nullopt;
}

} // namespace

char32_t delim_mark_char(const fnd::ElementTable& element) noexcept
{
    // Without a match the answer is 0, the same value that line_rows uses for a plain line.
    const auto i = delim_index(element);
    return i ? delim_rows[*i].mark : 0;
}

bool delim_mark_below(const fnd::ElementTable& element) noexcept
{
    if (const auto i = delim_index(element))
        return delim_rows[*i].below;
    // The lines are not in delim_tables, so underline is tested by itself. Overline and unrelated
    // elements give false, which therefore does not prove that an element is an over mark.
    return &element == &UnderlineElem::table;
}

std::optional<fnd::Content> get_delim_mark_annotation(const fnd::Content& element, const fnd::StyleChain& styles)
{
    // The array turns the index found at run time into the template argument K, so entry i must be
    // delim_annotation<i>.
    static constexpr std::array<std::optional<fnd::Content> (*)(const fnd::Content&, const fnd::StyleChain&), 8> read{
        &delim_annotation<0>, &delim_annotation<1>, &delim_annotation<2>, &delim_annotation<3>,
        &delim_annotation<4>, &delim_annotation<5>, &delim_annotation<6>, &delim_annotation<7>};
    const auto i = delim_index(element.element());
    return i ? read[*i](element, styles) : std::nullopt;
}

} // namespace tessary::math
