// render.hpp - evaluation of a style's layouts for one item, into an intermediate tree.
#pragma once

#include "model.hpp"
#include "platform/csl/processor.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::csl::detail {

// Formatting that an element sets; unset fields come from around it.
struct Fmt {
    std::optional<FontStyle> font_style;
    std::optional<FontVariant> font_variant;
    std::optional<FontWeight> font_weight;
    std::optional<bool> underline;
    std::optional<VerticalAlign> vertical_align;
    [[nodiscard]] bool any() const { return font_style || font_variant || font_weight || underline || vertical_align; }
};

struct Out {
    Node::Kind kind = Node::Kind::Text;
    std::string text;
    std::string url;
    Fmt fmt;
    Display display = Display::Inline;
    std::optional<std::size_t> entry;
    std::size_t locator_item = 0;
    bool nocase = false; // an element whose text keeps its case
    bool name_list = false; // an element holding the names of one name variable
    bool takes_punctuation = false; // a closing quotation mark of the style's, which a following comma or period may move inside
    bool term = false;   // a text of the locale's terms, not of the work
    int quote = 0;       // an element in quotation marks: 1 outer, 2 inner; its first and last kids are the marks
    std::vector<Out> kids;
};
using Outs = std::vector<Out>;

[[nodiscard]] std::string plain(const Outs& outs);

// A variable's text without its markup (`<i>`, `<b>`, `<sc>`, `<sup>`, `<sub>`, `<q>`,
// `<span class="nocase">`) and with its entities (`&amp;`, `&lt;`, `&gt;`) read.
[[nodiscard]] std::string markup_plain(std::string_view text);
[[nodiscard]] bool blank(const Outs& outs);

// The terms, date formats and options of one language, looked up through a chain:
// the style's own locales, then the locale files, then US English.
class Terms {
public:
    Terms(const StyleData& style, std::string_view lang, std::span<const Locale> files);
    [[nodiscard]] std::string term(std::string_view name, std::string_view form = "long", bool plural = false) const;
    [[nodiscard]] std::string ordinal(long n, std::string_view gender, bool long_form) const;
    [[nodiscard]] std::string_view gender_of(std::string_view term_name) const;
    [[nodiscard]] const XmlNode* date_format(std::string_view form) const;
    // The locator term whose text, in any form, singular or plural, `text` starts with
    // (letter case aside), and the length of that text in `text`; the longest one wins.
    // A term that ends in a letter must be followed by a space.
    [[nodiscard]] std::optional<std::pair<std::string, std::size_t>> locator_label_at(std::string_view text) const;
    [[nodiscard]] bool punctuation_in_quote() const { return m_punctuation_in_quote; }
    [[nodiscard]] bool limit_day_ordinals() const { return m_limit_day_ordinals; }
    [[nodiscard]] const std::string& lang() const { return m_lang; }

private:
    [[nodiscard]] const Term* find(std::string_view name, std::string_view form, std::string_view gender_form) const;
    std::vector<const LocaleData*> m_chain;
    std::string m_lang;
    bool m_punctuation_in_quote = false;
    bool m_limit_day_ordinals = false;
};

enum class Position { None, First, Subsequent, Ibid, IbidWithLocator };

// What disambiguation has decided for one item.
struct ItemState {
    int extra_names = 0;  // names shown beyond et-al-use-first
    int given_level = 0;  // 0 as the style says, 1 initials, 2 full given names
    int year_suffix = 0;  // 1 for "a"
    bool disambiguate = false;
    int citation_number = 0;
};

enum class AuthorMode { All, Suppress, Only };

struct RenderRequest {
    const Item* item = nullptr;
    std::size_t item_index = 0;
    const ItemState* state = nullptr;
    const CiteItem* cite = nullptr; // absent in the bibliography
    std::size_t cite_index = 0;     // the item's index in its request
    Position position = Position::None;
    bool near_note = false;
    bool bibliography = false;
    bool sort_mode = false; // sort keys: names inverted, dates as digits
    std::optional<int> sort_names_min, sort_names_use_first, sort_names_use_last;
    AuthorMode author = AuthorMode::All;
    const std::string* previous_author = nullptr; // subsequent-author-substitute
    std::string* author_text = nullptr;           // receives the plain text of the first names
};

// Renders `node`'s children (a layout or a macro) for one item.
[[nodiscard]] Outs render_layout(const StyleData& style, const Terms& terms, const XmlNode& layout, const RenderRequest& request,
                                 Outs* first_field = nullptr);

// The value of a sort key of one item, as text; numbers and dates come zero-padded.
[[nodiscard]] std::string sort_value(const StyleData& style, const Terms& terms, const XmlNode& key, const RenderRequest& request);

// The formatting, affixes and display of a layout element around already rendered parts.
[[nodiscard]] Outs decorate(const XmlNode& node, Outs inner, const Terms& terms);

[[nodiscard]] std::string year_suffix_text(int n);

} // namespace platform::csl::detail
