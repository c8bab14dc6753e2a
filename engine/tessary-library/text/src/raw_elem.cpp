// raw_elem.cpp - the raw element's table, constructor and set entry.
#include "tessary/text/raw_elem.hpp"

#include "tessary/foundations/fallback_field.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/text/raw_line_elem.hpp"
#include "tessary/text/region.hpp"
#include "tessary/text/translations.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

// Defines the raw element: its fields, its construction from arguments or from code, its set
// rules, and the joining, comparing and hashing of its text. A RawText is a list of lines, with
// `whole` marking a text kept as a single entry that may itself contain line breaks. Equality and
// hashing both work from the joined form when that flag is involved, so they must change together.
fnd::Str RawText::joined() const
{
    // A single line is returned as it stands, with no new string built. No lines at all give an
    // empty text.
    if (lines.size() == 1)
        return lines.front().text;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Breaks go between lines and not after the last: "a" and "b" join to "a\nb".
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

bool get_raw_block(const fnd::StyleChain& styles) { return fnd::get_style<RawElem, "block", bool>(styles); }

namespace {

// A string given to `raw` is one line, whatever line breaks it holds.
diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto [text, span] = TESSARY_TRY(args.expect_spanned<fnd::Str>("text"));
    auto block = TESSARY_TRY(args.named<bool>("block"));
    auto lang = TESSARY_TRY(args.named<fnd::Str>("lang"));
    // The `true` marks the text as whole, and its one line carries the argument's span. `block`
    // and `lang` are passed on as given or not given, with no default filled in here.
    return fnd::content_new<RawElem>({RawText{{RawLine{std::move(text), span}}, true}, block, std::move(lang)});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    // Only `block` and `lang` can be set; the text is required and belongs to each element.
    TESSARY_TRY((fnd::set_named_field<RawElem, bool, "block">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<RawElem, fnd::Str, "lang">(args, styles)));
    return styles;
}

void plain_text(const fnd::Content& content, std::string& out)
{
    out += fnd::content_fields<RawElem>(content).text.joined().view();
}

// Field completion and the default styles join when the raw element gains its syntaxes,
// theme and tab size.
const void* capabilities(fnd::CapabilityId id)
{
    // Markers have no operations to offer; a non-null pointer is itself the answer that the
    // capability is there. Both objects are static so that the returned address stays valid.
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::PlainTextOps plain{&plain_text};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id || id == fnd::FigureContent::id)
        return &marker;
    return id == fnd::PlainTextSource::id ? &plain : nullptr;
}

// The local word for a listing of raw text, which figures of raw text take as their supplement.
fnd::Str local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // Codes that do not parse are no error here: a bad language becomes English, and a bad region
    // is dropped so that the language alone decides.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("raw", language, area));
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
    t.element_capability = &capabilities;
    t.element_scope = &raw_scope;
    t.element_local_name = &local_name;
    return t;
}

} // namespace

// Built at compile time, as constinit demands, so code that runs during static initialization can
// already use the table.
constinit const fnd::ElementTable RawElem::table = make_table();

fnd::Content content_raw(RawText text, bool block, std::optional<fnd::Str> lang)
{
    return fnd::content_new<RawElem>({std::move(text), block, std::move(lang)});
}

// The text comes from a value's representation and not from a source file, hence the detached
// span.
fnd::Content content_raw_code(fnd::Str representation)
{
    return content_raw(RawText{{RawLine{std::move(representation), syntax::Span::detached()}}, true}, false,
                       fnd::Str("tsrc"));
}

} // namespace tessary::text

namespace tessary::foundations {

bool FieldTraits<text::RawText>::equal(const text::RawText& a, const text::RawText& b)
{
    // One whole side is enough to compare joined texts: a whole "a\nb" equals the separate lines
    // "a" and "b". Two texts given as lines are compared line by line, without building strings.
    if (a.whole || b.whole)
        return a.joined() == b.joined();
    if (a.lines.size() != b.lines.size())
        return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        if (a.lines[i].text != b.lines[i].text)
            return false;
    return true;
}

// The joined text, streamed: a whole text and the lines that join to it hash alike.
void FieldTraits<text::RawText>::hash(platform::memo::SipHasher& h, const text::RawText& t)
{
    // The length of the joined text: the bytes of the lines plus one break between neighbours.
    // Lines "ab" and "c" give 1 + 3 = 4, the size of "ab\nc". An empty list is handled apart
    // because 0 - 1 would wrap around.
    std::size_t size = t.lines.empty() ? 0 : t.lines.size() - 1;
    for (const text::RawLine& line : t.lines)
        size += line.text.view().size();
    h.write_u64(size);
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        if (i > 0)
            h.write_u8('\n');
        h.write(t.lines[i].text.view());
    }
}

void FieldTraits<text::RawText>::debug(std::string& out, const text::RawText& t)
{
    out += "Lines(" + repr_str(t.joined().view()) + ")";
}

} // namespace tessary::foundations
