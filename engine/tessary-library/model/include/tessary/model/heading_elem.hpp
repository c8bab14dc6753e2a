// heading_elem.hpp - heading: a section title with its level, numbering and supplement.
//
// `== Title` becomes a heading of depth 2 holding "Title"; code may give an absolute
// `level`, or an `offset` that the depth is added to. `set heading(numbering: "1.")`
// numbers every heading that follows. Realization completes a heading before it is
// shown (its level, its supplement and its displayed number), and references, outlines
// and the heading counter then read only the heading's own fields.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/numbering_setting.hpp"

namespace tessary::model {

struct HeadingElem {
    // Levels and offsets are bounded; these read them.
    static diag::SourceResult<std::optional<foundations::Smart<std::int64_t>>> read_level(foundations::Arguments& args);
    static diag::SourceResult<std::optional<std::int64_t>> read_depth(foundations::Arguments& args);
    static diag::SourceResult<std::optional<std::int64_t>> read_offset(foundations::Arguments& args);

    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<std::int64_t>> level;  // auto: offset + depth
        foundations::Settable<std::int64_t> depth;                       // at least 1
        foundations::Settable<std::int64_t> offset;                      // at least 0
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<SupplementSetting> supplement;
        foundations::Settable<bool> outlined;
        foundations::Settable<foundations::Smart<bool>> bookmarked;      // auto: as outlined
        foundations::Settable<foundations::Smart<layout::Length>> hanging_indent;
        foundations::Content body;
        // The displayed number as plain text, written by the completion; no field.
        std::optional<foundations::Str> numbers;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::level, "level", [] { return foundations::Smart<std::int64_t>(); },
                                  &read_level>(
                "The absolute nesting depth of the heading, starting from one; auto: offset plus depth."),
            foundations::settable<&Fields::depth, "depth", [] { return std::int64_t{1}; }, &read_depth>(
                "The relative nesting depth of the heading, starting from one."),
            foundations::settable<&Fields::offset, "offset", [] { return std::int64_t{0}; }, &read_offset>(
                "The starting offset of each heading's level, used to turn its relative depth into its level."),
            foundations::settable<&Fields::numbering, "numbering", [] { return NumberingSetting{}; }>(
                "How to number the heading."),
            foundations::settable<&Fields::supplement, "supplement", [] { return SupplementSetting{}; }>(
                "A supplement for the heading, shown before its number in references."),
            foundations::settable<&Fields::outlined, "outlined", [] { return true; }>(
                "Whether the heading should appear in outlines."),
            foundations::settable<&Fields::bookmarked, "bookmarked", [] { return foundations::Smart<bool>(); }>(
                "Whether the heading should appear as a bookmark in the exported PDF; auto: as outlined."),
            foundations::settable<&Fields::hanging_indent, "hanging-indent",
                                  [] { return foundations::Smart<layout::Length>(); }>(
                "The indent of all but the first line of the heading; auto: the width of its number."),
            foundations::field<&Fields::body, "body">(
                "The heading's title.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::internal<&Fields::numbers, "numbers">()};
    };
    static constexpr std::string_view debug_name = "HeadingElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The heading's absolute level: its own level, else the styles' level, when that is a
// number; otherwise offset plus depth, each its own, else the styles', else 0 and 1. An
// own level of auto hides the styles' level. At most twice max_nesting_level; the
// completion refuses a level above max_nesting_level.
[[nodiscard]] std::int64_t resolve_heading_level(const foundations::Content& heading,
                                                 const foundations::StyleChain& styles);

// The supplement and the numbering in force: the heading's own, else the styles'.
[[nodiscard]] const SupplementSetting& get_heading_supplement(const foundations::Content& heading,
                                                              const foundations::StyleChain& styles);
[[nodiscard]] const NumberingSetting& get_heading_numbering(const foundations::Content& heading,
                                                            const foundations::StyleChain& styles);

// The level of a completed heading, from its own fields alone.
[[nodiscard]] std::int64_t heading_own_level(const foundations::Content& heading);

// A heading of `depth` around `body`, its other fields unset.
[[nodiscard]] foundations::Content content_heading(std::int64_t depth, foundations::Content body);

} // namespace tessary::model
