// layout_inline.cpp - the paragraph pipeline: its settings resolved once, then collection,
// preparation, line breaking and finalization.
#include "tessary/layout/inline/layout_inline.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_space.hpp"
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
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cmath>
#include <memory>
#include <mutex>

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

namespace {

// A paragraph prepared (collected and shaped) once for every width it is laid out at: in
// a contextual expression, where no layout is memoized, a measured paragraph is often
// laid out again, at another width or under an equal chain. The pieces carry the chains
// of the call that prepared them, so each use points them at the chains of its own
// children before breaking; the shapes of word parts and hyphens (which carry chains too)
// start afresh with each use. What breaking finds at every width (the break opportunities,
// the widths of the lines tried) is kept with it.
struct PreparedParagraph {
    CollectedParagraph collected;  // its text, which the setup borrows
    model::JustificationLimits justification_limits;
    Direction dir = Direction::Ltr;
    bool cjk_latin_spacing = true;
    std::vector<std::uint32_t> piece_child;  // per piece, the child whose chain it carries
    mutable std::mutex lock;  // a setup is broken into lines on one thread at a time
    mutable InlineSetup setup;
    mutable KnownBreaks breaks;
};

platform::memo::KeyedStore<PreparedParagraph>& prepared_paragraphs()
{
    static auto& store = *new platform::memo::KeyedStore<PreparedParagraph>();
    return store;
}

// Children that collect into text alone: what they collect into is read from their content
// and chains, never from the region, the locator or the engine.
bool collects_into_text(const fnd::Content& content)
{
    return content.is(fnd::TextElem::table) || content.is(fnd::SpaceElem::table) ||
           content.is(text::LinebreakElem::table) || content.is(text::SmartQuoteElem::table);
}

// The key of a paragraph's preparation: its children (content and chain, and which of
// them continue the chain of the one before, as that decides its runs of text) and the
// families the fonts offer. The configuration's part is compared on a hit.
std::optional<platform::memo::Hash128> preparation_key(std::span<const InlineChild> children,
                                                       const ParagraphConfig& config, const FontHost& fonts)
{
    if (children.empty() || config.first_line_indent.to_raw() != 0.0 || config.hanging_indent.to_raw() != 0.0)
        return std::nullopt;
    platform::memo::SipHasher hasher;
    hasher.write_u64(children.size());
    const fnd::StyleChain* previous = nullptr;
    for (const InlineChild& child : children) {
        if (!collects_into_text(child.content))
            return std::nullopt;
        fnd::content_hash(hasher, child.content);
        const bool same = previous != nullptr && *previous == child.styles;
        hasher.write_u8(same ? 1 : 0);
        if (!same) {
            const platform::memo::Hash128 chain = fnd::style_chain_hash(child.styles);
            hasher.write_u64(chain.low);
            hasher.write_u64(chain.high);
        }
        previous = &child.styles;
    }
    const platform::memo::Hash128 book = fonts.font_book().families_hash();
    hasher.write_u64(book.low);
    hasher.write_u64(book.high);
    return hasher.finish128();
}

bool prepared_alike(const PreparedParagraph& kept, const ParagraphConfig& config) noexcept
{
    return kept.justification_limits == config.justification_limits && kept.dir == config.dir &&
           kept.cjk_latin_spacing == config.cjk_latin_spacing;
}

// Per piece of a paragraph of text, the child its text starts in: each child spans its
// own text, and a piece carries the chain of the child it starts in. None when a piece is
// not text or carries another chain.
std::optional<std::vector<std::uint32_t>> piece_children(const InlineSetup& setup,
                                                         std::span<const InlineChild> children)
{
    if (setup.spans.size() != children.size())
        return std::nullopt;
    std::vector<std::uint32_t> out;
    out.reserve(setup.pieces.size());
    std::size_t child = 0;
    std::size_t child_end = setup.spans.empty() ? 0 : setup.spans[0].len;
    for (const SetupPiece& piece : setup.pieces) {
        const auto* run = std::get_if<TextRun>(&piece.piece);
        if (run == nullptr)
            return std::nullopt;
        while (child + 1 < children.size() && child_end <= piece.start)
            child_end += setup.spans[++child].len;
        if (piece.start >= child_end || !(run->shaped.styles == children[child].styles))
            return std::nullopt;
        out.push_back(static_cast<std::uint32_t>(child));
    }
    return out;
}

diag::SourceResult<Fragment> break_and_finalize(fnd::EngineContext& engine, const InlineSetup& setup,
                                                const ParagraphConfig& config, Size region, bool expand,
                                                introspection::LocationSplitter& locator,
                                                KnownBreaks* known = nullptr)
{
    double width = region.x.to_raw() - config.hanging_indent.to_raw();
    if (std::isnan(width))
        width = 0;
    auto lines = break_into_lines(setup, AbsLength::raw(width), known);
    if (!lines)
        return std::unexpected(diag::hinted_error_at(syntax::Span::detached(), std::move(lines.error())));
    return finalize(engine, setup, *lines, region, expand, locator);
}

// The kept preparation of the children, made and kept when there is none alike.
std::shared_ptr<const PreparedParagraph> kept_preparation(fnd::EngineContext& engine,
                                                          std::span<const InlineChild> children,
                                                          introspection::LocationSplitter& locator,
                                                          const ParagraphConfig& config, const FontHost& fonts,
                                                          Size region, const platform::memo::Hash128& key)
{
    if (auto kept = prepared_paragraphs().find(key); kept && prepared_alike(*kept, config))
        return kept;
    auto made = std::make_shared<PreparedParagraph>();
    {
        const auto scope = utils::timing_scope_if_enabled("collect");
        auto result = collect_inline(engine, children, locator, config, region);
        if (!result)
            return nullptr;
        made->collected = std::move(*result);
    }
    {
        const auto scope = utils::timing_scope_if_enabled("prepare");
        auto result = prepare(fonts, config, made->collected);
        if (!result)
            return nullptr;
        made->setup = std::move(*result);
    }
    auto piece_child = piece_children(made->setup, children);
    if (!piece_child)
        return nullptr;
    made->piece_child = std::move(*piece_child);
    made->justification_limits = config.justification_limits;
    made->dir = config.dir;
    made->cjk_latin_spacing = config.cjk_latin_spacing;
    prepared_paragraphs().keep(key, made);
    return made;
}

} // namespace

std::size_t prepared_paragraph_count() { return prepared_paragraphs().size(); }

diag::SourceResult<Fragment> layout_inline_steps(fnd::EngineContext& engine, std::span<const InlineChild> children,
                                                 introspection::LocationSplitter& locator,
                                                 const fnd::StyleChain& styles, Size region, bool expand,
                                                 std::optional<ParagraphPosition> position,
                                                 const ParagraphProperties& properties)
{
    const ParagraphConfig config = paragraph_config(children, styles, position, properties);
    const FontHost& fonts = engine_fonts(engine);

    // Inside a contextual expression nothing is memoized around the paragraph: text alone
    // is prepared once for all the widths and chains alike it is laid out at.
    if (engine.world != nullptr && engine.context != nullptr)
        if (const auto key = preparation_key(children, config, fonts))
            if (const auto kept = kept_preparation(engine, children, locator, config, fonts, region, *key)) {
                const std::lock_guard lock(kept->lock);
                InlineSetup& setup = kept->setup;
                setup.config = &config;
                setup.fonts = &fonts;
                for (std::size_t i = 0; i < setup.pieces.size(); ++i)
                    std::get<TextRun>(setup.pieces[i].piece).shaped.styles = children[kept->piece_child[i]].styles;
                setup.fragments = FragmentShapes();
                setup.hyphens = HyphenShapes();
                return break_and_finalize(engine, setup, config, region, expand, locator, &kept->breaks);
            }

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
    return break_and_finalize(engine, *setup, config, region, expand, locator);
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
