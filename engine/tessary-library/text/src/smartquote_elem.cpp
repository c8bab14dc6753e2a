// smartquote_elem.cpp - the quote mark's table, constructor and set entry.
#include "tessary/text/smartquote_elem.hpp"

#include "tessary/foundations/set_entry.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// Defines the smart quote element with its one field, `double`, and the ways to make, set and read
// it as plain text. The default lives in a single function that both the field table and the plain
// text use, so the two cannot drift apart.
bool double_default() { return true; }

} // namespace

constexpr fnd::FieldTableEntry SmartQuoteElem::fields[] = {
    fnd::settable_field<SmartQuoteElem, &Fields::double_, "double", &double_default>(
        "Whether this should be a double quote."),
};

namespace {

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto is_double = TESSARY_TRY(args.named<bool>("double"));
    // An argument left out stays unset in the element, so it can be told apart from an explicit
    // `double: true`.
    return fnd::content_new<SmartQuoteElem>({is_double});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<SmartQuoteElem, bool, "double">(args, styles)));
    return styles;
}

// The mark as typed: without the styles in force, an unset `double` is its default.
void plain_text(const fnd::Content& content, std::string& out)
{
    out += fnd::content_fields<SmartQuoteElem>(content).double_.value_or(double_default()) ? '"' : '\'';
}

const void* capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::PlainTextOps plain{&plain_text};
    // Plain text is the one capability offered; other ids get null.
    return id == fnd::PlainTextSource::id ? &plain : nullptr;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<SmartQuoteElem>(
        "smartquote", "Smartquote", "A language-aware quote that reacts to its context.", SmartQuoteElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    t.element_capability = &capabilities;
    return t;
}

} // namespace

// Filled in at compile time, so there is no start-up order to mind between this table and its
// users.
constinit const fnd::ElementTable SmartQuoteElem::table = make_table();

// Stores the choice explicitly, unlike a constructor call without `double`.
fnd::Content content_smartquote(bool is_double) { return fnd::content_new<SmartQuoteElem>({is_double}); }

} // namespace tessary::text
