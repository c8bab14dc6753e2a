// image_elem.hpp - image: the element that places a raster or vector graphic, with its
// deprecated `image.decode`, and image_from_element, which loads the element's data into
// an Image.
//
// Construction loads the source (and a given colour profile) eagerly, so a missing file
// fails at the call; the data is decoded only when layout asks for the image, through the
// memoized loaders. The field `locale` cannot be given: it is completed from the text
// language in effect before the element is shown.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"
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
    // What the script wrote. A value made from this field loses the loaded bytes, so the field
    // cannot be rebuilt from that value alone.
    loading::DataSource source;
    // Filled while the argument is read, so layout can decode from here without going back to the
    // path.
    loading::LoadedData loaded;
};

// A page number of a PDF file, counted from 1.
struct ImagePage {
    // The page functions in pdf_document.hpp take a zero-based index, so this number has to be
    // lowered by one on the way there: page 1 is index 0. The range starts at 1 because
    // Cast<ImagePage> refuses smaller numbers; code that builds an ImagePage directly has to keep
    // to that itself.
    std::uint64_t number = 1;
    friend bool operator==(ImagePage, ImagePage) = default;
};

// The text language and region where the element stands.
struct ImageLocale {
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    // Compares both parts, so English without a region differs from English with one.
    friend bool operator==(const ImageLocale&, const ImageLocale&) = default;
};

// Describes the element to the element system. Fields is the storage, its `members` tuple gives
// that storage script names, defaults and documentation, and the two readers replace the ordinary
// cast for the fields that hold loaded data. How the field types convert, compare, hash and print
// is set by the FieldTraits specialisations further down.
struct ImageElem {
    // The source and a given colour profile are loaded while they are read, so that a
    // missing or broken file fails the call.
    static diag::SourceResult<ImageData> read_source(foundations::EngineContext& engine, foundations::Arguments& args);
    // The result has two layers: the optional tells whether the call gave the argument at all, and
    // the Smart inside tells `auto` from a loaded profile. Merging them would make an explicit
    // `icc: auto` look the same as a call that leaves the argument out.
    static diag::SourceResult<std::optional<foundations::Smart<ImageData>>> read_icc(foundations::EngineContext& engine,
                                                                                     foundations::Arguments& args);
    // The profile's styles hold the loaded bytes, which a round trip through a value would
    // lose: its table entry reads and stores them as they are.
    struct IccEntry {
        using MakesFieldEntry = void;
        // `members` passes an IccEntry object where the other settable fields pass a lambda with
        // their default. The function is constexpr because field entries are built from constant
        // data; `E` is the element type and `Member` the field that the entry stands for.
        template <typename E, auto Member, foundations::FieldName Name>
        [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t flags);
    };
    // Settable marks the fields that a set rule may supply, so an element can hold no value of its
    // own for them. Read those through the style chain, as image_from_element does with its
    // `styles` argument, and not straight from the record. `source` and `locale` are plain members
    // because a call gives the first and completion fills the second.
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        ImageData source;
        foundations::Settable<foundations::Smart<ImageDataFormat>> format;
        foundations::Settable<foundations::Smart<layout::Rel>> width;
        // Sizing has its own automatic case, SizingAuto, so this field needs no Smart wrapper,
        // unlike the width. A test for an automatic height therefore looks different from one for
        // an automatic width.
        foundations::Settable<layout::Sizing> height;
        // Handed to make_image along with the pixels or drawing, and part of its memo key: two
        // elements with the same file but different descriptions give two distinct images.
        foundations::Settable<std::optional<foundations::Str>> alt;
        foundations::Settable<ImagePage> page;
        // Not an input of make_image, and neither are the width and height. Changing them leaves
        // the loaded image the same and affects just how it is placed.
        foundations::Settable<ImageFit> fit;
        // Unlike the fit, this hint is an input of make_image and so takes part in image identity
        // and hashing.
        foundations::Settable<foundations::Smart<ImageScaling>> scaling;
        foundations::Settable<foundations::Smart<ImageData>> icc;
        std::optional<ImageLocale> locale;  // none until completed
        // Each entry ties one member to its script name, in the order in which the members are
        // declared. A new member needs an entry here as well, or scripts have no name for it. The
        // lambdas give the value used when neither the call nor a style sets the field, and the
        // line breaks inside the documentation strings are part of the text.
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::source, "source", &read_source>(
                "A [path]($syntax/#paths) to an image file or raw bytes making up an\nimage in one of the supported "
                "[formats]($image.format).\n\nBytes can be used to specify raw pixel data in a row-major,\n"
                "left-to-right, top-to-bottom format.\n\n```example\n#let original = read(\"diagram.svg\")\n"
                "#let changed = original.replace(\n  \"#2B80FF\", // blue\n  green.to-hex(),\n)\n\n"
                "#image(bytes(original))\n#image(bytes(changed))\n```",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::format, "format", [] { return foundations::Smart<ImageDataFormat>{}; }>(
                "The image's format.\n\nBy default, the format is detected automatically. Typically, you thus\nonly "
                "need to specify this when providing raw bytes as the\n[`source`]($image.source) (even then, Tessary "
                "will try to figure out\nthe format automatically, but that's not always possible).\n\nSupported "
                "formats are `{\"png\"}`, `{\"jpg\"}`, `{\"gif\"}`, `{\"svg\"}`,\n`{\"pdf\"}`, `{\"webp\"}` as well "
                "as raw pixel data.\n\nNote that several restrictions apply when using PDF files as images:\n\n- When "
                "exporting to PDF, any PDF image file used must have a version\n  equal to or lower than the export "
                "target PDF version.\n- PDF files as images are currently not supported when exporting with a\n  "
                "specific PDF standard, like PDF/A-3 or PDF/UA-1. In these cases, you can\n  instead use SVGs to "
                "embed vector images.\n- The image file must not be password-protected.\n- Tags in your PDF image "
                "will not be preserved. Instead, you must provide\n  an [alternative description]($image.alt) to make "
                "the image accessible.\n\nWhen providing raw pixel data as the `source`, you must specify a\n"
                "dictionary with the following keys as the `format`:\n- `encoding` ([str]): The encoding of the pixel "
                "data. One of:\n  - `{\"rgb8\"}` (three 8-bit channels: red, green, blue)\n  - `{\"rgba8\"}` (four "
                "8-bit channels: red, green, blue, alpha)\n  - `{\"luma8\"}` (one 8-bit channel)\n  - `{\"lumaa8\"}` "
                "(two 8-bit channels: luma and alpha)\n- `width` ([int]): The pixel width of the image.\n- `height` "
                "([int]): The pixel height of the image.\n\nThe pixel width multiplied by the height multiplied by "
                "the channel count\nfor the specified encoding must then match the `source` data."),
            foundations::settable<&Fields::width, "width", [] { return foundations::Smart<layout::Rel>{}; }>("The width of the image."),
            foundations::settable<&Fields::height, "height", [] { return layout::Sizing{layout::SizingAuto{}}; }>(
                "The height of the image."),
            foundations::settable<&Fields::alt, "alt", [] { return std::optional<foundations::Str>{}; }>(
                "An alternative description of the image.\n\nThis text is used by Assistive Technology (AT) like "
                "screen readers to\ndescribe the image to users with visual impairments.\n\nWhen the image is wrapped "
                "in a [`figure`]($figure), use this parameter\nrather than the [figure's `alt` parameter]($figure.alt) "
                "to describe\nthe image. The only exception to this rule is when the image and the\nother contents in "
                "the figure form a single semantic unit. In this case,\nuse the figure's `alt` parameter to describe "
                "the entire composition and\ndo not use this parameter."),
            foundations::settable<&Fields::page, "page", [] { return ImagePage{1}; }>(
                "The page number that should be embedded as an image. This attribute only\nhas an effect for PDF "
                "files."),
            foundations::settable<&Fields::fit, "fit", [] { return ImageFit::Cover; }>(
                "How the image should adjust itself to a given area (the area is defined\nby the `width` and "
                "`height` fields). Note that `fit` doesn't visually\nchange anything if the area's aspect ratio is the "
                "same as the image's\none.\n\n```example\n#set page(width: 300pt, height: 50pt, margin: 10pt)\n"
                "#image(\"tiger.jpg\", width: 100%, fit: \"cover\")\n#image(\"tiger.jpg\", width: 100%, fit: "
                "\"contain\")\n#image(\"tiger.jpg\", width: 100%, fit: \"stretch\")\n```"),
            foundations::settable<&Fields::scaling, "scaling", [] { return foundations::Smart<ImageScaling>{}; }>(
                "A hint to viewers how they should scale the image.\n\nWhen set to `{auto}`, the default is left up "
                "to the viewer. For PNG\nexport, Tessary will default to smooth scaling, like most PDF and SVG\n"
                "viewers.\n\n_Note:_ The exact look may differ across PDF viewers."),
            foundations::settable<&Fields::icc, "icc", IccEntry{}, &read_icc>(
                "An ICC profile for the image.\n\nICC profiles define how to interpret the colors in an image. When "
                "set\nto `{auto}`, Tessary will try to extract an ICC profile from the image."),
            foundations::internal<&Fields::locale, "locale">()};
    };
    static constexpr std::string_view debug_name = "ImageElem";
    static const foundations::FieldTableOf<Fields> fields;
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

// Lets a loaded source serve as an element field. There is a way out to a value but no cast back,
// which is why both fields of this type come with their own reader. `equal` and `hash` have to
// agree, so that equal data feeds the hasher alike; a change to one needs the same change in the
// other.
template <>
struct FieldTraits<visualize::ImageData> {
    [[nodiscard]] static Value to_value(const visualize::ImageData& d);
    [[nodiscard]] static bool equal(const visualize::ImageData& a, const visualize::ImageData& b);
    static void hash(platform::memo::SipHasher& h, const visualize::ImageData& d);
    static void debug(std::string& out, const visualize::ImageData& d);
    // Describes the accepted values as those of a plain data source, since the loaded bytes are
    // not something a script can pass.
    [[nodiscard]] static CastSpec describe() { return Cast<loading::DataSource>::describe(); }
};

// The profile: auto, or a loaded source. Written out because the source does not cast
// back from a value (its loaded bytes would be lost).
template <>
struct FieldTraits<Smart<visualize::ImageData>> {
    [[nodiscard]] static Value to_value(const Smart<visualize::ImageData>& v)
    {
        // `custom()` has a value to give just when the profile is not auto, so the test comes
        // first here and in the functions below.
        return v.is_auto() ? Value::auto_() : FieldTraits<visualize::ImageData>::to_value(v.custom());
    }
    [[nodiscard]] static bool equal(const Smart<visualize::ImageData>& a, const Smart<visualize::ImageData>& b)
    {
        // Settles each pair with an auto in it: auto against auto compares true with true and is
        // equal, auto against a profile compares true with false and is not. Past this line both
        // sides hold a profile, so `custom()` can be called on each.
        if (a.is_auto() || b.is_auto())
            return a.is_auto() == b.is_auto();
        return FieldTraits<visualize::ImageData>::equal(a.custom(), b.custom());
    }
    static void hash(platform::memo::SipHasher& h, const Smart<visualize::ImageData>& v)
    {
        // The tag goes in before the data, so that auto and a profile start differently: auto
        // writes 0 and nothing more, a profile writes 1 and then its data.
        h.write_i64(v.is_auto() ? 0 : 1);
        if (!v.is_auto())
            FieldTraits<visualize::ImageData>::hash(h, v.custom());
    }
    // Appends to `out` without clearing it, so the text can be built up inside a longer one such
    // as a style list. The `Custom(...)` wrapper keeps a given profile apart from `Auto`.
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
        // Has to stay in step with read_icc, which does the actual reading: whatever a data source
        // accepts, and `auto` besides.
        return cast_info_union(Cast<loading::DataSource>::describe(), CastSpec::of_kind(ValueKind::Auto));
    }
};

template <>
struct Cast<visualize::ImagePage> {
    // Looks at the kind alone and not at the range. The integer 0 passes here and is still refused
    // by `cast`, so a true result does not promise that the cast succeeds.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<visualize::ImagePage> cast(Value v)
    {
        // The kind is checked before `as_int` is called. A wrong kind gets the error built from
        // `describe()`, while an integer out of range gets its own message below.
        if (!v.is(ValueKind::Int))
            return std::unexpected(cast_info_error(describe(), v));
        // Zero and negative numbers stop here, which also keeps the unsigned conversion below from
        // turning -1 into a huge page number. There is no upper check, because the page count is
        // not known until the file is opened.
        if (v.as_int() < 1)
            return std::unexpected(diag::HintedString("number must be positive"));
        // Exact for each value that gets this far, since a positive signed 64-bit integer fits the
        // unsigned type.
        return visualize::ImagePage{static_cast<std::uint64_t>(v.as_int())};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct FieldTraits<visualize::ImagePage> {
    // The reverse of the cast: page 7 comes back as the integer 7. The signed conversion is exact
    // for numbers that came through Cast<ImagePage>, which cannot exceed the signed range.
    [[nodiscard]] static Value to_value(visualize::ImagePage p) { return Value(static_cast<std::int64_t>(p.number)); }
    [[nodiscard]] static bool equal(visualize::ImagePage a, visualize::ImagePage b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, visualize::ImagePage p) { h.write_u64(p.number); }
    // Prints the bare number without a type name, so page 3 shows as `3`.
    static void debug(std::string& out, visualize::ImagePage p) { out += std::to_string(p.number); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::ImagePage>::describe(); }
};

template <>
struct FieldTraits<visualize::ImageDataFormat> {
    [[nodiscard]] static Value to_value(const visualize::ImageDataFormat& f)
    {
        // Going through the shared conversion lets a format read back in the form that the format
        // module defines, whether it is a name or a dictionary for raw pixels.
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
    // Gives scripts a string and not a number, so the result can be compared with the names that
    // they pass in.
    [[nodiscard]] static Value to_value(E e) { return Value(Str(choice_name(e))); }
    [[nodiscard]] static bool equal(E a, E b) { return a == b; }
    // Hashes the enumerator's number in one byte. Enumerators have to stay within 0 to 255 to
    // remain distinct, and reordering them changes the hashes.
    static void hash(platform::memo::SipHasher& h, E e) { h.write_u8(static_cast<std::uint8_t>(e)); }
    static void debug(std::string& out, E e);
    [[nodiscard]] static CastSpec describe() { return Cast<E>::describe(); }
};
// FieldTraits is chosen by exact type, so each enum needs its own specialisation even though the
// base does all the work. A further choice field would need a line like this too.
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
    // Reports the pair of language and region as a string. This is description alone: the field is
    // internal, so no argument is read against it.
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
