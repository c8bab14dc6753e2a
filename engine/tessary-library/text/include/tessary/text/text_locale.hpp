// text_locale.hpp - the text language and region in force where an element stands, as
// an element that writes it down when it is completed (a figure, an equation, a
// citation, a bibliography) keeps it for its supplement and its numbering.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <optional>
#include <string>

namespace tessary::text {

struct TextLocale {
    Lang lang = Lang::english;
    std::optional<Region> region;
    friend bool operator==(const TextLocale&, const TextLocale&) = default;
};

} // namespace tessary::text

namespace tessary::foundations {

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<text::TextLocale> {
    [[nodiscard]] static Value to_value(const text::TextLocale& l);
    [[nodiscard]] static bool equal(const text::TextLocale& a, const text::TextLocale& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const text::TextLocale& l);
    static void debug(std::string& out, const text::TextLocale& l);
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

} // namespace tessary::foundations
