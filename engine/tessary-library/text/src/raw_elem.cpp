// raw_elem.cpp - the raw element's table, constructor and set entry.
#include "tessary/text/raw_elem.hpp"

#include "tessary/foundations/fallback_field.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/text/raw_line_elem.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

fnd::Str RawText::joined() const
{
    if (lines.size() == 1)
        return lines.front().text;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += lines[i].text.view();
    }
    return fnd::Str(out);
}

namespace {

bool block_default() { return false; }

} // namespace

constexpr fnd::FieldTableEntry RawElem::fields[] = {
    fnd::stored_field<RawElem, &Fields::text>("text", "The raw text.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<RawElem, &Fields::block, "block", &block_default>(
        "Whether the raw text is displayed as a separate block."),
    fnd::fallback_field<RawElem, &Fields::lang, "lang", &fnd::fallback_none>(
        "The language to syntax-highlight in."),
};

namespace {

// A string given to `raw` is one line, whatever line breaks it holds.
diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto [text, span] = TESSARY_TRY(args.expect_spanned<fnd::Str>("text"));
    auto block = TESSARY_TRY(args.named<bool>("block"));
    auto lang = TESSARY_TRY(args.named<fnd::Str>("lang"));
    return fnd::content_new<RawElem>({RawText{{RawLine{std::move(text), span}}}, block, std::move(lang)});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<RawElem, bool, "block">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<RawElem, fnd::Str, "lang">(args, styles)));
    return styles;
}

// The scope of `raw` holds its line element as `line`.
fnd::Scope raw_scope()
{
    fnd::Scope scope;
    scope.define(fnd::Str("line"), fnd::Value(fnd::Func(RawLineElem::table)));
    return scope;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<RawElem>(
        "raw", "Raw Text / Code", "Raw text with optional syntax highlighting.", RawElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    t.element_scope = &raw_scope;
    return t;
}

} // namespace

constinit const fnd::ElementTable RawElem::table = make_table();

fnd::Content content_raw(RawText text, bool block, std::optional<fnd::Str> lang)
{
    return fnd::content_new<RawElem>({std::move(text), block, std::move(lang)});
}

} // namespace tessary::text

namespace tessary::foundations {

bool FieldTraits<text::RawText>::equal(const text::RawText& a, const text::RawText& b)
{
    if (a.lines.size() != b.lines.size())
        return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].text != b.lines[i].text)
            return false;
    return true;
}

void FieldTraits<text::RawText>::hash(platform::memo::SipHasher& h, const text::RawText& t)
{
    h.write_u64(t.lines.size());
    for (const text::RawLine& line : t.lines)
        h.write_str(line.text.view());
}

void FieldTraits<text::RawText>::debug(std::string& out, const text::RawText& t)
{
    out += "Lines(" + repr_str(t.joined().view()) + ")";
}

} // namespace tessary::foundations
