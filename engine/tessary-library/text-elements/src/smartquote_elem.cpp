// smartquote_elem.cpp - the quote mark's table, constructor and set entry.
#include "tessary/text_elements/smartquote_elem.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text/lang_text_fields.hpp"
#include "tessary/text_elements/smart_quotes_lang.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// Stands in for an unset `double` where no styles are at hand, as in smartquote_plain_text.
bool double_default() { return true; }




} // namespace

constexpr fnd::FieldTableOf<SmartQuoteElem::Fields> SmartQuoteElem::fields = fnd::field_table<SmartQuoteElem>();

namespace {

// The mark as typed: without the styles in force, an unset `double` is its default.
void smartquote_plain_text(const fnd::Content& content, std::string& out)
{
    // With no style chain to ask, this yields a straight " or ' and ignores language, custom marks
    // and `enabled`.
    out += fnd::content_fields<SmartQuoteElem>(content).double_.value_or(double_default()) ? '"' : '\'';
}

// Answers a lookup by capability id: the plain-text operations for their own id, null for any
// other.
const void* smartquote_capabilities(fnd::CapabilityId id)
{
    // Static, because the caller receives a pointer to it that must stay valid after the return.
    static constexpr fnd::PlainTextOps plain{&smartquote_plain_text};
    return id == fnd::PlainTextSource::id ? &plain : nullptr;
}

// Has to stay constexpr, since the constinit table below is built from it.
constexpr fnd::ElementTable smartquote_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<SmartQuoteElem>(
        "smartquote", "Smartquote", "A language-aware quote that reacts to its context.");
    t.element_capability = &smartquote_capabilities;
    return t;
}

} // namespace

// constinit makes the compiler reject any initializer that needs run time, so static initializers
// elsewhere can read the table whatever order they run in.
constinit const fnd::ElementTable SmartQuoteElem::table = smartquote_make_table();

// Sets `double` alone. The other fields stay unset, and smartquote_text takes those from the
// styles.
fnd::Content content_smartquote(bool is_double)
{
    return fnd::content_new<SmartQuoteElem>({.double_ = is_double});
}

namespace {

// Finds the field by name and reads it as an untyped value, so a missing field, a missing value, a
// value that isn't a region and a failed cast all end the same way: no region, which picks the
// language's general marks.
std::optional<Region> region_in(const fnd::StyleChain& styles)
{
    // The text element's region, where its table has the field.
    static const std::optional<std::uint8_t> field = fnd::find_field_id(fnd::TextElem::table.fields, "region");
    if (!field)
        return std::nullopt;
    const std::optional<fnd::Value> value = fnd::style_chain_field_value(styles, fnd::TextElem::table, *field);
    if (!value || !fnd::Cast<Region>::is(*value))
        return std::nullopt;
    auto region = fnd::Cast<Region>::cast(*value);
    return region ? std::optional<Region>(*region) : std::nullopt;
}

} // namespace

// Here, where the element's field table is complete for the typed reads.
const fnd::Smart<SmartQuoteDict>& get_smartquote_quotes(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<SmartQuoteElem, "quotes", fnd::Smart<SmartQuoteDict>>(styles);
}

// Finds the marks from the styles alone, for use without a quote element at hand; smartquote_text
// also looks at the element's own fields.
LanguageQuotes smart_quotes_from_styles(const fnd::StyleChain& styles)
{
    const auto& quotes = get_smartquote_quotes(styles);
    const bool alternative = fnd::get_style<SmartQuoteElem, "alternative", bool>(styles);
    const Lang* lang = fnd::style_chain_find<Lang>(styles, fnd::TextElem::table, text_lang_field);
    const std::optional<SmartQuoteDict> custom =
        quotes.is_auto() ? std::nullopt : std::optional<SmartQuoteDict>(quotes.custom());
    // Without a language in the styles, English marks are used.
    return smart_quotes_for_lang(custom, lang ? *lang : Lang::english, region_in(styles), alternative);
}

// Turns one quote element into its text. Each setting is taken from the element when set there and
// from the styles otherwise, so a quote built with only `double` still follows the set rules
// around it.
std::string smartquote_text(const fnd::Content& quote, const fnd::StyleChain& styles, fnd::QuoteStack& stack,
                            std::optional<char32_t> previous)
{
    const auto& own = fnd::content_fields<SmartQuoteElem>(quote);
    const bool is_double = own.double_ ? *own.double_ : fnd::get_style<SmartQuoteElem, "double", bool>(styles);
    const bool enabled = own.enabled ? *own.enabled : fnd::get_style<SmartQuoteElem, "enabled", bool>(styles);
    // Returns before the stack is touched, so a disabled quote neither opens nor closes a level
    // for the quotes after it.
    if (!enabled)
        return is_double ? "\"" : "'";
    const auto& custom = own.quotes ? *own.quotes : get_smartquote_quotes(styles);
    // An auto setting becomes no custom marks at all, which leaves the choice to language and
    // region.
    const std::optional<SmartQuoteDict> given =
        custom.is_auto() ? std::nullopt : std::optional<SmartQuoteDict>(custom.custom());
    const bool alternative =
        own.alternative ? *own.alternative : fnd::get_style<SmartQuoteElem, "alternative", bool>(styles);
    // Both kinds of mark are prepared; choose_smart_quote then picks one by the open quotes on the
    // stack, the previous character and is_double.
    const LanguageQuotes marks =
        smart_quotes_for_lang(given, get_text_lang(styles), get_text_region(styles), alternative);
    // The chosen view may point into `marks`: copied before they go.
    return std::string(fnd::choose_smart_quote(stack, previous, marks.view(), is_double));
}

} // namespace tessary::text
