// artifact_element.hpp - pdf.artifact: content that assistive technology skips.
//
// Decorative images, watermarks and repeated content such as page numbers are artifacts;
// page headers, footers, backgrounds and repeated table headers become artifacts without
// being marked. Once something is an artifact, none of its content can be made
// accessible again. The kind tells a PDF reader how to treat the artifact when text is
// reflowed or copied.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>

namespace tessary::pdf {

enum class ArtifactCategory : std::uint8_t { Header, Footer, Page, Other };

struct ArtifactElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<ArtifactCategory> kind;  // "other" when neither given nor set
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::kind, "kind", [] { return ArtifactCategory::Other; }>(
                "The artifact kind. This will govern how the PDF reader treats the artifact during reflow and "
                "content extraction (e.g. copy and paste)."),
            foundations::field<&Fields::body, "body">(
                "The content that is an artifact.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ArtifactElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

extern const std::uint8_t artifact_kind_field;
extern const std::uint8_t artifact_body_field;

// The kind of an artifact: its own, else the innermost set rule's, else Other.
[[nodiscard]] ArtifactCategory artifact_kind(const foundations::Content& artifact,
                                             const foundations::StyleChain& styles);

} // namespace tessary::pdf

namespace tessary::foundations {

template <>
struct ChoiceTable<pdf::ArtifactCategory> {
    static constexpr std::array<Choice<pdf::ArtifactCategory>, 4> choices{{
        {"header", "Repeats on the top of each page.", pdf::ArtifactCategory::Header},
        {"footer", "Repeats at the bottom of each page.", pdf::ArtifactCategory::Footer},
        {"page",
         "Not part of the document, but rather the page it is printed on. An example would be cut marks or color "
         "bars.",
         pdf::ArtifactCategory::Page},
        {"other",
         "Other artifacts, including purely cosmetic content, backgrounds, watermarks, and repeated content.",
         pdf::ArtifactCategory::Other},
    }};
};

template <>
struct FieldTraits<pdf::ArtifactCategory> {
    [[nodiscard]] static Value to_value(pdf::ArtifactCategory k)
    {
        return Value(Str(ChoiceTable<pdf::ArtifactCategory>::choices[static_cast<std::size_t>(k)].name));
    }
    [[nodiscard]] static bool equal(pdf::ArtifactCategory a, pdf::ArtifactCategory b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, pdf::ArtifactCategory k) { h.write_u8(static_cast<std::uint8_t>(k)); }
    static void debug(std::string& out, pdf::ArtifactCategory k)
    {
        static constexpr std::array<std::string_view, 4> names{"Header", "Footer", "Page", "Other"};
        out += names[static_cast<std::size_t>(k)];
    }
    [[nodiscard]] static CastSpec describe() { return Cast<pdf::ArtifactCategory>::describe(); }
};

} // namespace tessary::foundations
