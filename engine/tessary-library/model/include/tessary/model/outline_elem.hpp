// outline_elem.hpp - outline: a table of contents, and the entries it lists.
//
// An outline shows a title and one `outline.entry` per element its target selects (all
// headings by default) that wants to be listed and is not deeper than its depth. Each
// entry shows the element's number (its prefix) hanging before its title, a fill, and
// the page number. Entries of one outline are aligned by the widest prefix of each level
// that the previous layout pass measured: every indented entry leaves a `prefix-info`
// with its width, and the next pass reads them back.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/outline_indent.hpp"

#include <vector>

namespace tessary::introspection {
class LayoutIndexHandle;
}

namespace tessary::model {

struct OutlineElem {
    // The defaults of its settable fields.
    static foundations::Smart<foundations::ContentOrNone> title_default();
    static foundations::LocatableSelector target_default();
    static std::optional<std::int64_t> outline_depth_default();
    // The depth is none or a positive count; this reads it.
    static diag::SourceResult<std::optional<std::optional<std::int64_t>>> read_depth(foundations::Arguments& args);
    static foundations::Smart<OutlineIndent> indent_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<foundations::ContentOrNone>> title;
        foundations::Settable<foundations::LocatableSelector> target;
        foundations::Settable<std::optional<std::int64_t>> depth;  // none: every level
        foundations::Settable<foundations::Smart<OutlineIndent>> indent;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::title, "title", &title_default>(
                "The title of the outline; auto: the local word for a table of contents."),
            foundations::settable<&Fields::target, "target", &target_default>(
                "The kind of element to include in the outline."),
            foundations::settable<&Fields::depth, "depth", &outline_depth_default, &read_depth>(
                "The maximum level up to which elements are included; none: every level."),
            foundations::settable<&Fields::indent, "indent", &indent_default>(
                "How to indent the entries of the outline.")};
    };
    static constexpr std::string_view debug_name = "OutlineElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct OutlineEntryElem {
    // The defaults of its settable fields.
    static foundations::ContentOrNone fill_default();
    // The level is a nesting level; this reads it.
    static diag::SourceResult<std::int64_t> read_level(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        std::int64_t level = 1;  // 1 to max_nesting_level
        foundations::Content element;
        foundations::Settable<foundations::ContentOrNone> fill;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::level, "level", &read_level>(
                "The nesting level of this entry, starting at one.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::element, "element">(
                "The element this entry refers to.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::fill, "fill", &fill_default>(
                "The content that fills the space between the title and the page number; none: no fill.")};
    };
    static constexpr std::string_view debug_name = "OutlineEntry";
    // The style-only place of the outline an entry is shown in; no field of the table.
    static constexpr std::uint8_t enclosing_outline_field = 3;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The measured prefix of one entry: the width its prefix and gap took, at its level in
// the outline at `key`.
struct PrefixInfoElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Location key;
        layout::AbsLength width;
        std::int64_t level = 1;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::key, "key">(
                "The location of the outline the prefix belongs to.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::internal<&Fields::width, "width">(),
            foundations::internal<&Fields::level, "level">()};
    };
    static constexpr std::string_view debug_name = "PrefixInfo";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// --- the outline ---

// The outline's title as a heading of depth 1: the local word for auto, none for none.
[[nodiscard]] std::optional<foundations::Content> outline_title(const foundations::Content& outline,
                                                                const foundations::StyleChain& styles);

// The entries the outline lists, in document order, from the layout index.
[[nodiscard]] diag::SourceResult<std::vector<foundations::Content>> outline_entries(
    const foundations::Content& outline, foundations::EngineContext& engine, const foundations::StyleChain& styles);

// The outline as it is shown: its title, then its entries.
[[nodiscard]] diag::SourceResult<foundations::Content> show_outline(const foundations::Content& outline,
                                                                    foundations::EngineContext& engine,
                                                                    const foundations::StyleChain& styles);

// The fill of an entry and the indent of an outline in force: own value, else styles.
[[nodiscard]] const foundations::ContentOrNone& get_outline_entry_fill(const foundations::Content& entry,
                                                                       const foundations::StyleChain& styles);
[[nodiscard]] const foundations::Smart<OutlineIndent>& get_outline_indent(const foundations::Content& outline,
                                                                          const foundations::StyleChain& styles);

// --- the parts of an entry; `span` is where a failure is reported ---

[[nodiscard]] foundations::Content outline_entry_new(std::int64_t level, foundations::Content element);

// The listed element's title.
[[nodiscard]] diag::SourceResult<foundations::Content> outline_entry_body(const foundations::Content& entry,
                                                                          syntax::Span span);
// The page number of the listed element, in its page's numbering ("1" when it has none).
[[nodiscard]] diag::SourceResult<foundations::Content> outline_entry_page(const foundations::Content& entry,
                                                                          foundations::EngineContext& engine,
                                                                          const foundations::StyleChain& styles,
                                                                          syntax::Span span);
// The listed element's number as its prefix; none when it is not numbered.
[[nodiscard]] diag::SourceResult<std::optional<foundations::Content>> outline_entry_prefix(
    const foundations::Content& entry, foundations::EngineContext& engine, const foundations::StyleChain& styles,
    syntax::Span span);
// The body, the fill and the page number in one line.
[[nodiscard]] diag::SourceResult<foundations::Content> outline_entry_inner(const foundations::Content& entry,
                                                                           foundations::EngineContext& engine,
                                                                           const foundations::StyleChain& styles,
                                                                           syntax::Span span);
// `inner` indented for the entry's level with `prefix` hanging before it.
[[nodiscard]] diag::SourceResult<foundations::Content> outline_entry_indented(
    const foundations::Content& entry, foundations::EngineContext& engine, const foundations::StyleChain& styles,
    const std::optional<foundations::Content>& prefix, foundations::Content inner, layout::Length gap,
    syntax::Span span);
// The entry as it is shown: indented(prefix(), inner()) with a gap of 0.5em.
[[nodiscard]] diag::SourceResult<foundations::Content> show_outline_entry(const foundations::Content& entry,
                                                                          foundations::EngineContext& engine,
                                                                          const foundations::StyleChain& styles);

// The widest measured prefix per level (level 1 first) of the outline at `outline`, as
// the last laid-out document left them; none for a level without one.
[[nodiscard]] std::vector<std::optional<layout::AbsLength>> outline_prefix_widths(
    const introspection::LayoutIndexHandle& index, foundations::Location outline);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::OutlineIndent> {
    [[nodiscard]] static Value to_value(const model::OutlineIndent& i);
    [[nodiscard]] static bool equal(const model::OutlineIndent& a, const model::OutlineIndent& b);
    static void hash(platform::memo::SipHasher& h, const model::OutlineIndent& i);
    static void debug(std::string& out, const model::OutlineIndent& i);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<model::OutlineIndent> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<layout::Rel>::is(v) || v.is(ValueKind::Function) || v.is(ValueKind::Symbol) ||
               v.is(ValueKind::Type);
    }
    [[nodiscard]] static diag::HintedResult<model::OutlineIndent> cast(Value v)
    {
        return model::outline_indent_from_value(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::OutlineIndent>::describe(); }
};

template <>
struct FieldTraits<LocatableSelector> {
    [[nodiscard]] static Value to_value(const LocatableSelector& s);
    [[nodiscard]] static bool equal(const LocatableSelector& a, const LocatableSelector& b)
    {
        return selector_eq(a.selector, b.selector);
    }
    static void hash(platform::memo::SipHasher& h, const LocatableSelector& s) { selector_hash(h, s.selector); }
    static void debug(std::string& out, const LocatableSelector& s) { out += selector_debug(s.selector); }
    [[nodiscard]] static CastSpec describe() { return Cast<LocatableSelector>::describe(); }
};

template <>
struct FieldTraits<Location> {
    [[nodiscard]] static Value to_value(const Location& l);
    [[nodiscard]] static bool equal(const Location& a, const Location& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const Location& l)
    {
        h.write_u64(l.low);
        h.write_u64(l.high);
    }
    static void debug(std::string& out, const Location& l);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
