// layout_inline.cpp - the paragraph pipeline: its settings resolved once, then collection,
// preparation, line breaking and finalization.
#include "tessary/layout/inline/layout_inline.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/inline/finalize.hpp"
#include "tessary/layout/inline/linebreak.hpp"
#include "tessary/layout/inline/paragraph_settings.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/layout/inline/property_access.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <cmath>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

// Fonts for a world that has none: an empty book.
class NoFonts final : public FontHost {
public:
    [[nodiscard]] const text::FontIndex& font_book() const override { return m_book; }
    [[nodiscard]] std::optional<text::Font> font(text::FontId) const override { return std::nullopt; }

private:
    text::FontIndex m_book;
};

bool starts_at_left(Direction dir) noexcept { return dir == Direction::Ltr || dir == Direction::Ttb; }

LineAlign line_align(const fnd::StyleChain& styles, Direction dir)
{
    const bool ltr = starts_at_left(dir);
    switch (*align_in_chain(styles).x()) {
    case HAlignment::Start: return ltr ? LineAlign::Left : LineAlign::Right;
    case HAlignment::Left: return LineAlign::Left;
    case HAlignment::Center: return LineAlign::Center;
    case HAlignment::Right: return LineAlign::Right;
    case HAlignment::End: return ltr ? LineAlign::Right : LineAlign::Left;
    }
    return LineAlign::Left;
}

bool inside_list_item(const fnd::StyleChain& styles)
{
    return model::list_depth(styles) != 0 || !model::enum_parent_numbers(styles).numbers.empty() ||
           get_terms_within_item(styles);
}

AbsLength first_line_indent(const fnd::StyleChain& styles, const ParagraphConfig& config,
                            std::optional<ParagraphPosition> position, const FirstLineIndent& indent)
{
    if (indent.amount.abs.to_raw() == 0 && indent.amount.em.get() == 0)
        return {};
    if (!position)
        return {};
    switch (*position) {
    case ParagraphPosition::AfterParagraph: break;
    case ParagraphPosition::AfterOther:
        if (!indent.all)
            return {};
        break;
    case ParagraphPosition::Opening:
        if (!indent.all || inside_list_item(styles))
            return {};
        break;
    }
    const LineAlign start = starts_at_left(config.dir) ? LineAlign::Left : LineAlign::Right;
    if (config.align != start)
        return {};
    const double em = indent.amount.em.get() * config.font_size.to_raw();
    const double sum = indent.amount.abs.to_raw() + (std::isfinite(em) ? em : 0.0);
    return AbsLength::raw(std::isnan(sum) ? 0.0 : sum);
}

std::optional<bool> explicit_hyphenate(const fnd::StyleChain& styles)
{
    const auto setting = text::text_style<fnd::Smart<bool>, "hyphenate">(styles);
    return setting.is_auto() ? std::nullopt : std::optional<bool>(setting.custom());
}

} // namespace

const FontHost& engine_fonts(const fnd::EngineContext& engine)
{
    static const NoFonts none;
    if (const auto* fonts = dynamic_cast<const FontHost*>(engine.world))
        return *fonts;
    return none;
}

ParagraphConfig paragraph_config(std::span<const InlineChild> children, const fnd::StyleChain& styles,
                                 std::optional<ParagraphPosition> position, const ParagraphProperties& properties)
{
    ParagraphConfig config;
    config.font_size = text::scaled_text_size(styles);
    config.dir = text::resolve_text_dir_setting(text::text_style<text::TextDir, "dir">(styles).dir, styles);
    config.justification_limits = get_par_justification_limits(styles);
    config.justify = properties.justify;
    config.align = line_align(styles, config.dir);
    config.first_line_indent = first_line_indent(styles, config, position, properties.first_line_indent);
    config.line_marker = get_par_line_marker(styles);

    // Hyphenation and language, looked up once per run of children under one chain.
    const std::optional<bool> shared_hyphenate = explicit_hyphenate(styles);
    const text::Lang shared_lang = text::get_text_lang(styles);
    bool hyphenate_uniform = true;
    bool any_explicit = false;
    bool lang_uniform = true;
    const fnd::StyleChain* previous = nullptr;
    for (const InlineChild& child : children) {
        if (previous != nullptr && *previous == child.styles)
            continue;
        previous = &child.styles;
        const std::optional<bool> own = explicit_hyphenate(child.styles);
        any_explicit = any_explicit || own.has_value();
        if (shared_hyphenate && own != shared_hyphenate)
            hyphenate_uniform = false;
        if (lang_uniform && text::get_text_lang(child.styles) != shared_lang)
            lang_uniform = false;
    }
    if (shared_hyphenate)
        config.hyphenate = !hyphenate_uniform ? HyphenateMode::PerPiece
                           : *shared_hyphenate ? HyphenateMode::On
                                               : HyphenateMode::Off;
    else
        config.hyphenate = any_explicit ? HyphenateMode::PerPiece
                           : config.justify ? HyphenateMode::On
                                            : HyphenateMode::Off;
    config.lang = lang_uniform ? std::optional<text::Lang>(shared_lang) : std::nullopt;

    config.fallback = text::text_style<bool, "fallback", &fnd::text_fields::flag_default<true>>(styles);
    config.cjk_latin_spacing = text::text_style<text::CjkLatinSpacing, "cjk-latin-spacing">(styles).automatic;
    config.costs = text::get_text_costs(styles);
    config.optimized_breaking = properties.linebreaks == Linebreaks::Auto ? properties.justify
                                                                          : properties.linebreaks == Linebreaks::Optimized;
    config.hanging_indent = position ? properties.hanging_indent : AbsLength();
    return config;
}

diag::SourceResult<Fragment> layout_inline_steps(fnd::EngineContext& engine, std::span<const InlineChild> children,
                                                 introspection::LocationSplitter& locator,
                                                 const fnd::StyleChain& styles, Size region, bool expand,
                                                 std::optional<ParagraphPosition> position,
                                                 const ParagraphProperties& properties)
{
    const ParagraphConfig config = paragraph_config(children, styles, position, properties);
    const FontHost& fonts = engine_fonts(engine);

    std::optional<CollectedParagraph> collected;
    {
        const auto scope = utils::timing_scope_if_enabled("collect");
        auto result = collect_inline(engine, children, locator, config, region);
        if (!result)
            return std::unexpected(std::move(result.error()));
        collected = std::move(*result);
    }
    std::optional<InlineSetup> setup;
    {
        const auto scope = utils::timing_scope_if_enabled("prepare");
        auto result = prepare(fonts, config, *collected);
        if (!result)
            return std::unexpected(diag::hinted_error_at(syntax::Span::detached(), std::move(result.error())));
        setup = std::move(*result);
    }
    double width = region.x.to_raw() - config.hanging_indent.to_raw();
    if (std::isnan(width))
        width = 0;
    auto lines = break_into_lines(*setup, AbsLength::raw(width));
    if (!lines)
        return std::unexpected(diag::hinted_error_at(syntax::Span::detached(), std::move(lines.error())));
    return finalize(engine, *setup, *lines, region, expand, locator);
}

diag::SourceResult<Fragment> layout_inline(fnd::EngineContext& engine, std::span<const InlineChild> children,
                                           introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                           Size region, bool expand)
{
    ParagraphProperties properties;
    properties.justify = get_par_justify(styles);
    properties.linebreaks = get_par_linebreaks(styles);
    properties.first_line_indent = get_par_first_line_indent(styles);
    properties.hanging_indent = get_par_hanging_indent(styles);
    return layout_inline_steps(engine, children, locator, styles, region, expand, std::nullopt, properties);
}

} // namespace tessary::layout::inline_
