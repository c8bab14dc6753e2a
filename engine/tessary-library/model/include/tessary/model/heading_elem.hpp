// heading_elem.hpp - heading: a section title with its level, numbering and supplement.
//
// `== Title` becomes a heading of depth 2 holding "Title"; code may give an absolute
// `level`, or an `offset` that the depth is added to. `set heading(numbering: "1.")`
// numbers every heading that follows. Realization completes a heading before it is
// shown (its level, its supplement and its displayed number), and references, outlines
// and the heading counter then read only the heading's own fields.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/introspection/numbering_setting.hpp"

namespace tessary::model {

struct HeadingElem {
    struct Fields {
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
            foundations::FieldMember{"level", &Fields::level},
            foundations::FieldMember{"depth", &Fields::depth},
            foundations::FieldMember{"offset", &Fields::offset},
            foundations::FieldMember{"numbering", &Fields::numbering},
            foundations::FieldMember{"supplement", &Fields::supplement},
            foundations::FieldMember{"outlined", &Fields::outlined},
            foundations::FieldMember{"bookmarked", &Fields::bookmarked},
            foundations::FieldMember{"hanging_indent", &Fields::hanging_indent},
            foundations::FieldMember{"body", &Fields::body},
            foundations::FieldMember{"numbers", &Fields::numbers}};
    };
    static constexpr std::string_view debug_name = "HeadingElem";
    static const foundations::FieldTableEntry fields[];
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
