// image_elem.hpp - image: the element that places a raster or vector graphic, with its
// deprecated `image.decode`, and image_from_element, which loads the element's data into
// an Image.
//
// Construction loads the source (and a given colour profile) eagerly, so a missing file
// fails at the call; the data is decoded only when layout asks for the image, through the
// memoized loaders. The field `locale` cannot be given: it is completed from the text
// language in effect before the element is shown.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/image/image.hpp"
#include "tessary/visualize/image/image_format.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::visualize {

// A source as given (a path or bytes) together with the bytes loaded from it.
struct ImageData {
    loading::DataSource source;
    loading::LoadedData loaded;
};

// A page number of a PDF file, counted from 1.
struct ImagePage {
    std::uint64_t number = 1;
    friend bool operator==(ImagePage, ImagePage) = default;
};

// The text language and region where the element stands.
struct ImageLocale {
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    friend bool operator==(const ImageLocale&, const ImageLocale&) = default;
};

struct ImageElem {
    struct Fields {
        ImageData source;
        foundations::Settable<foundations::Smart<ImageDataFormat>> format;
        foundations::Settable<foundations::Smart<layout::Rel>> width;
        foundations::Settable<layout::Sizing> height;
        foundations::Settable<std::optional<foundations::Str>> alt;
        foundations::Settable<ImagePage> page;
        foundations::Settable<ImageFit> fit;
        foundations::Settable<foundations::Smart<ImageScaling>> scaling;
        foundations::Settable<foundations::Smart<ImageData>> icc;
        std::optional<ImageLocale> locale;  // none until completed
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"source", &Fields::source},   foundations::FieldMember{"format", &Fields::format},
            foundations::FieldMember{"width", &Fields::width},     foundations::FieldMember{"height", &Fields::height},
            foundations::FieldMember{"alt", &Fields::alt},         foundations::FieldMember{"page", &Fields::page},
            foundations::FieldMember{"fit", &Fields::fit},         foundations::FieldMember{"scaling", &Fields::scaling},
            foundations::FieldMember{"icc", &Fields::icc},         foundations::FieldMember{"locale", &Fields::locale}};
    };
    static constexpr std::string_view debug_name = "ImageElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

extern const foundations::FuncTable image_decode_function;

// Binds `image.decode` under its deprecation (the element's scope).
[[nodiscard]] foundations::Scope image_scope();

// Loads the image of an element under `styles`; errors are at the element's span.
[[nodiscard]] diag::SourceResult<Image> image_from_element(const foundations::Content& element,
                                                           foundations::EngineContext& engine,
                                                           const foundations::StyleChain& styles);

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct FieldTraits<visualize::ImageData> {
    [[nodiscard]] static Value to_value(const visualize::ImageData& d);
    [[nodiscard]] static bool equal(const visualize::ImageData& a, const visualize::ImageData& b);
    static void hash(platform::memo::SipHasher& h, const visualize::ImageData& d);
    static void debug(std::string& out, const visualize::ImageData& d);
    [[nodiscard]] static CastSpec describe() { return Cast<loading::DataSource>::describe(); }
};

// The profile: auto, or a loaded source. Written out because the source does not cast
// back from a value (its loaded bytes would be lost).
template <>
struct FieldTraits<Smart<visualize::ImageData>> {
    [[nodiscard]] static Value to_value(const Smart<visualize::ImageData>& v)
    {
        return v.is_auto() ? Value::auto_() : FieldTraits<visualize::ImageData>::to_value(v.custom());
    }
    [[nodiscard]] static bool equal(const Smart<visualize::ImageData>& a, const Smart<visualize::ImageData>& b)
    {
        if (a.is_auto() || b.is_auto())
            return a.is_auto() == b.is_auto();
        return FieldTraits<visualize::ImageData>::equal(a.custom(), b.custom());
    }
    static void hash(platform::memo::SipHasher& h, const Smart<visualize::ImageData>& v)
    {
        h.write_i64(v.is_auto() ? 0 : 1);
        if (!v.is_auto())
            FieldTraits<visualize::ImageData>::hash(h, v.custom());
    }
    static void debug(std::string& out, const Smart<visualize::ImageData>& v)
    {
        if (v.is_auto()) {
            out += "Auto";
            return;
        }
        out += "Custom(";
        FieldTraits<visualize::ImageData>::debug(out, v.custom());
        out += ')';
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<loading::DataSource>::describe(), CastSpec::of_kind(ValueKind::Auto));
    }
};

template <>
struct Cast<visualize::ImagePage> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<visualize::ImagePage> cast(Value v)
    {
        if (!v.is(ValueKind::Int))
            return std::unexpected(cast_info_error(describe(), v));
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        return visualize::ImagePage{static_cast<std::uint64_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct FieldTraits<visualize::ImagePage> {
    [[nodiscard]] static Value to_value(visualize::ImagePage p) { return Value(static_cast<std::int64_t>(p.number)); }
    [[nodiscard]] static bool equal(visualize::ImagePage a, visualize::ImagePage b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, visualize::ImagePage p) { h.write_u64(p.number); }
    static void debug(std::string& out, visualize::ImagePage p) { out += std::to_string(p.number); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::ImagePage>::describe(); }
};

template <>
struct FieldTraits<visualize::ImageDataFormat> {
    [[nodiscard]] static Value to_value(const visualize::ImageDataFormat& f)
    {
        return visualize::image_format_to_value(f);
    }
    [[nodiscard]] static bool equal(const visualize::ImageDataFormat& a, const visualize::ImageDataFormat& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const visualize::ImageDataFormat& f);
    static void debug(std::string& out, const visualize::ImageDataFormat& f);
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::ImageDataFormat>::describe(); }
};

// Fit and scaling read back as their names.
template <NamedChoice E>
struct ImageChoiceTraits {
    [[nodiscard]] static Value to_value(E e) { return Value(Str(choice_name(e))); }
    [[nodiscard]] static bool equal(E a, E b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, E e) { h.write_u8(static_cast<std::uint8_t>(e)); }
    static void debug(std::string& out, E e);
    [[nodiscard]] static CastSpec describe() { return Cast<E>::describe(); }
};
template <>
struct FieldTraits<visualize::ImageFit> : ImageChoiceTraits<visualize::ImageFit> {};
template <>
struct FieldTraits<visualize::ImageScaling> : ImageChoiceTraits<visualize::ImageScaling> {};

template <>
struct FieldTraits<visualize::ImageLocale> {
    [[nodiscard]] static Value to_value(const visualize::ImageLocale& l);
    [[nodiscard]] static bool equal(const visualize::ImageLocale& a, const visualize::ImageLocale& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const visualize::ImageLocale& l);
    static void debug(std::string& out, const visualize::ImageLocale& l);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
