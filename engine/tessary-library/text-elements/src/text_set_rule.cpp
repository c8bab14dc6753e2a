// text_set_rule.cpp - the text element's set rule.
#include "tessary/text_elements/text_set_rule.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = foundations;

namespace {

// Nothing here fails the rule or changes the list: problems go to the sink as warnings at the
// argument's span, and the caller stores the families as given. A list with two unknown names
// hands the sink two warnings, since the loop goes on after the first.
void check_fonts(fnd::EngineContext& engine, const FontIndex& book, const FontList& list, syntax::Span span)
{
    for (const FontFamily& family : list.families) {
        const std::span<const FontId> ids = book.family(family.name);
        if (ids.empty()) {
            engine.sink.warn(diag::diagnostic_warning(span, "unknown font family: " + family.name));
            continue;
        }
        // Only the family's first face is looked at; an id past the book says nothing.
        const FontId first = ids.front();
        // The bounds test has to stay on the left of the ||, since it keeps the lookup on the
        // right from indexing past the descriptions.
        if (first.index >= book.descriptions().size() ||
            !book.descriptions()[first.index].traits.has(FontTraits::variable))
            continue;
        diag::SourceDiagnostic warning =
            diag::diagnostic_warning(span, "variable fonts are not currently supported and may render incorrectly");
        // The hint must be attached before the warning is moved into the sink.
        diag::diagnostic_hint(warning, "try installing a static version of \"" + family.name + "\" instead");
        engine.sink.warn(std::move(warning));
    }
}

} // namespace

diag::SourceResult<std::optional<TextSize>> read_text_size(fnd::Arguments& args)
{
    return args.named_or_find<TextSize>("size");
}

// The paint is read together with its span so that a fill refused by check_text_fill is reported
// at the argument itself. A missing fill is a success holding an empty optional, not an error.
diag::SourceResult<std::optional<visualize::Paint>> read_text_fill(fnd::Arguments& args)
{
    auto fill = TESSARY_TRY(args.named_or_find<fnd::Spanned<visualize::Paint>>("fill"));
    if (!fill)
        return std::optional<visualize::Paint>();
    TESSARY_TRY(diag::result_at(check_text_fill(fill->value), fill->span));
    return std::optional<visualize::Paint>(std::move(fill->value));
}

diag::SourceResult<fnd::Styles> text_set_rule_with_book(fnd::EngineContext& engine, fnd::Arguments& args,
                                                        const FontIndex* book)
{
    fnd::Styles styles;
    // The font is read ahead of the other fields, in its place as the first one, since
    // its families are checked against the book with the argument's span.
    if (auto font = TESSARY_TRY(args.named<fnd::Spanned<FontList>>("font"))) {
        // Without a book the check is skipped, but the font list is still set below.
        if (book != nullptr)
            check_fonts(engine, *book, font->value, font->span);
        // This moves the list out of the argument, so it has to come after check_fonts has read
        // it.
        fnd::set_field<TextElem, "font", FontList>(styles, std::move(font->value));
    }
    // A failure here returns the error instead of the styles, so the font set above is dropped
    // with them, while warnings already sent to the sink stay there.
    TESSARY_TRY(fnd::read_field_styles<TextElem>(engine, args, styles));
    return styles;
}

diag::SourceResult<fnd::Styles> text_set_rule(fnd::EngineContext& engine, fnd::Arguments& args)
{
    return text_set_rule_with_book(engine, args, engine.world != nullptr ? engine.world->font_book_or_none() : nullptr);
}

} // namespace tessary::text
