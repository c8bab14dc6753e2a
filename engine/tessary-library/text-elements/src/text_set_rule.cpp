// text_set_rule.cpp - the text element's set rule.
#include "tessary/text_elements/text_set_rule.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/sink.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::text {

namespace fnd = foundations;

namespace {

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
        if (first.index >= book.descriptions().size() ||
            !book.descriptions()[first.index].traits.has(FontTraits::variable))
            continue;
        diag::SourceDiagnostic warning =
            diag::diagnostic_warning(span, "variable fonts are not currently supported and may render incorrectly");
        diag::diagnostic_hint(warning, "try installing a static version of \"" + family.name + "\" instead");
        engine.sink.warn(std::move(warning));
    }
}

// Appends the named argument `Name`, cast to the field's type T, when it is given.
template <typename T, fnd::FieldName Name>
diag::SourceResult<void> take(fnd::Arguments& args, fnd::Styles& styles)
{
    fnd::field_entries::check_field_type<TextElem, T, Name>();
    return fnd::set_named_field<TextElem, T, Name>(args, styles);
}

} // namespace

diag::SourceResult<fnd::Styles> text_set_rule_with_book(fnd::EngineContext& engine, fnd::Arguments& args,
                                                        const FontIndex* book)
{
    fnd::Styles styles;
    if (auto font = TESSARY_TRY(args.named<fnd::Spanned<FontList>>("font"))) {
        if (book != nullptr)
            check_fonts(engine, *book, font->value, font->span);
        fnd::set_field<TextElem, "font", FontList>(styles, std::move(font->value));
    }
    TESSARY_TRY((take<bool, "fallback">(args, styles)));
    TESSARY_TRY((take<FontStyle, "style">(args, styles)));
    TESSARY_TRY((take<TextWeight, "weight">(args, styles)));
    TESSARY_TRY((take<FontStretch, "stretch">(args, styles)));
    // A length given positionally is the size, whether before or after the body.
    if (auto size = TESSARY_TRY(args.named_or_find<TextSize>("size")))
        fnd::set_field<TextElem, "size", TextSize>(styles, *size);
    // A paint given positionally is the fill, whether before or after the body.
    if (auto fill = TESSARY_TRY(args.named_or_find<fnd::Spanned<visualize::Paint>>("fill"))) {
        TESSARY_TRY(diag::result_at(check_text_fill(fill->value), fill->span));
        fnd::set_field<TextElem, "fill", visualize::Paint>(styles, std::move(fill->value));
    }
    TESSARY_TRY((take<TextStroke, "stroke">(args, styles)));
    TESSARY_TRY((take<layout::Length, "tracking">(args, styles)));
    TESSARY_TRY((take<layout::Rel, "spacing">(args, styles)));
    TESSARY_TRY((take<CjkLatinSpacing, "cjk-latin-spacing">(args, styles)));
    TESSARY_TRY((take<layout::Length, "baseline">(args, styles)));
    TESSARY_TRY((take<bool, "overhang">(args, styles)));
    TESSARY_TRY((take<TopEdgeSetting, "top-edge">(args, styles)));
    TESSARY_TRY((take<BottomEdgeSetting, "bottom-edge">(args, styles)));
    TESSARY_TRY((take<Lang, "lang">(args, styles)));
    TESSARY_TRY((take<std::optional<Region>, "region">(args, styles)));
    TESSARY_TRY((take<TextScript, "script">(args, styles)));
    TESSARY_TRY((take<TextDir, "dir">(args, styles)));
    TESSARY_TRY((take<fnd::Smart<bool>, "hyphenate">(args, styles)));
    TESSARY_TRY((take<Costs, "costs">(args, styles)));
    TESSARY_TRY((take<bool, "kerning">(args, styles)));
    TESSARY_TRY((take<bool, "alternates">(args, styles)));
    TESSARY_TRY((take<StylisticSets, "stylistic-set">(args, styles)));
    TESSARY_TRY((take<bool, "ligatures">(args, styles)));
    TESSARY_TRY((take<bool, "discretionary-ligatures">(args, styles)));
    TESSARY_TRY((take<bool, "historical-ligatures">(args, styles)));
    TESSARY_TRY((take<NumberType, "number-type">(args, styles)));
    TESSARY_TRY((take<NumberWidth, "number-width">(args, styles)));
    TESSARY_TRY((take<bool, "slashed-zero">(args, styles)));
    TESSARY_TRY((take<bool, "fractions">(args, styles)));
    TESSARY_TRY((take<FontFeatures, "features">(args, styles)));
    return styles;
}

diag::SourceResult<fnd::Styles> text_set_rule(fnd::EngineContext& engine, fnd::Arguments& args)
{
    return text_set_rule_with_book(engine, args, engine.world != nullptr ? engine.world->font_book_or_none() : nullptr);
}

} // namespace tessary::text
