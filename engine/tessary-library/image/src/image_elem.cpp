// image_elem.cpp - the image element's table and loading hooks, `image.decode`,
// locale completion, and the loading of its data into an Image.
#include "tessary/image/image_elem.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/library_deprecations.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/loading/derived.hpp"
#include "tessary/text/font_family_key.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/lang_locale.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

namespace tessary::foundations {

namespace {

// The leading byte tells a path (0) from bytes (1), so a path string and raw data with the same
// characters hash differently.
void hash_source(platform::memo::SipHasher& h, const loading::DataSource& s)
{
    h.write_u8(s.is_path() ? 0 : 1);
    if (s.is_path()) {
        h.write_str(std::get<Str>(s.input).view());
        return;
    }
    const Bytes& bytes = std::get<Bytes>(s.input);
    h.write_u64(bytes.size());
    h.write(bytes.view());
}

void debug_source(std::string& out, const loading::DataSource& s)
{
    if (s.is_path())
        out += "Path(" + repr_str(std::get<Str>(s.input).view()) + ")";
    else
        out += "Bytes(" + std::to_string(std::get<Bytes>(s.input).size()) + ")";
}

} // namespace

// Gives back the source as it was written, without the loaded bytes. Code that needs those must
// read the field by reference, as image_from_element does for icc.
Value FieldTraits<visualize::ImageData>::to_value(const visualize::ImageData& d)
{
    return loading::data_source_value(d.source);
}

// The loaded bytes are compared as well as the source, so one path read at two times with
// different content gives unequal values.
bool FieldTraits<visualize::ImageData>::equal(const visualize::ImageData& a, const visualize::ImageData& b)
{
    return loading::data_source_equal(a.source, b.source) && a.loaded.file == b.loaded.file &&
           std::ranges::equal(a.loaded.bytes.view(), b.loaded.bytes.view());
}

// Hashing the loaded bytes makes the hash follow the file's content and not just its path. For a
// source given as bytes, the data therefore goes in twice.
void FieldTraits<visualize::ImageData>::hash(platform::memo::SipHasher& h, const visualize::ImageData& d)
{
    hash_source(h, d.source);
    h.write_u64(d.loaded.bytes.size());
    h.write(d.loaded.bytes.view());
}

// The nested Loaded part has a source of its own in the printed form, so the one source held here
// is printed in both places. Data appears as a byte count only.
void FieldTraits<visualize::ImageData>::debug(std::string& out, const visualize::ImageData& d)
{
    out += "Derived { source: ";
    debug_source(out, d.source);
    out += ", derived: Loaded { source: ";
    debug_source(out, d.source);
    out += ", data: Bytes(" + std::to_string(d.loaded.bytes.size()) + ") } }";
}

// Writes the variant index at both levels, vector or raster and then encoded or pixel, before the
// enumerator. Without the indexes, enumerators of different types with the same number would hash
// alike.
void FieldTraits<visualize::ImageDataFormat>::hash(platform::memo::SipHasher& h, const visualize::ImageDataFormat& f)
{
    h.write_u8(static_cast<std::uint8_t>(f.index()));
    if (const auto* vector = std::get_if<visualize::VectorDataFormat>(&f)) {
        h.write_u8(static_cast<std::uint8_t>(*vector));
        return;
    }
    const auto& raster = std::get<visualize::RasterDataFormat>(f);
    h.write_u8(static_cast<std::uint8_t>(raster.index()));
    if (const auto* encoded = std::get_if<visualize::EncodedRasterFormat>(&raster)) {
        h.write_u8(static_cast<std::uint8_t>(*encoded));
        return;
    }
    const auto& pixels = std::get<visualize::PixelFormat>(raster);
    h.write_u8(static_cast<std::uint8_t>(pixels.encoding));
    h.write_u64(pixels.width);
    h.write_u64(pixels.height);
}

void FieldTraits<visualize::ImageDataFormat>::debug(std::string& out, const visualize::ImageDataFormat& f)
{
    if (const auto* vector = std::get_if<visualize::VectorDataFormat>(&f)) {
        out += *vector == visualize::VectorDataFormat::Svg ? "Vector(Svg)" : "Vector(Pdf)";
        return;
    }
    const auto& raster = std::get<visualize::RasterDataFormat>(f);
    if (const auto* encoded = std::get_if<visualize::EncodedRasterFormat>(&raster)) {
        static constexpr std::string_view names[] = {"Png", "Jpg", "Gif", "Webp"};
        out += "Raster(Exchange(" + std::string(names[static_cast<std::size_t>(*encoded)]) + "))";
        return;
    }
    const auto& pixels = std::get<visualize::PixelFormat>(raster);
    static constexpr std::string_view layouts[] = {"Rgb8", "Rgba8", "Luma8", "Lumaa8"};
    out += "Raster(Pixel(PixelFormat { encoding: " + std::string(layouts[static_cast<std::size_t>(pixels.encoding)]) +
           ", width: " + std::to_string(pixels.width) + ", height: " + std::to_string(pixels.height) + " }))";
}

// Makes the printed name from the choice's own name by raising its first letter: "smooth" gives
// 's' - 'a' + 'A' = 'S' and so "Smooth". The name must not be empty and must start with a
// lower-case ASCII letter.
template <NamedChoice E>
void ImageChoiceTraits<E>::debug(std::string& out, E e)
{
    const std::string_view name = choice_name(e);
    out += static_cast<char>(name.front() - 'a' + 'A');
    out += name.substr(1);
}

// The body of debug is defined in this source file, so other files can link against it only for
// the types instantiated here. A further choice type needs its own line.
template struct ImageChoiceTraits<visualize::ImageFit>;
template struct ImageChoiceTraits<visualize::ImageScaling>;

Value FieldTraits<visualize::ImageLocale>::to_value(const visualize::ImageLocale& l)
{
    return Value(text::lang_to_eco_string(l.lang, l.region));
}

// The byte before the region says whether there is one, which keeps a language without a region
// apart from one with a region.
void FieldTraits<visualize::ImageLocale>::hash(platform::memo::SipHasher& h, const visualize::ImageLocale& l)
{
    h.write_str(l.lang.as_str());
    h.write_u8(l.region ? 1 : 0);
    if (l.region)
        h.write_str(l.region->as_str());
}

void FieldTraits<visualize::ImageLocale>::debug(std::string& out, const visualize::ImageLocale& l)
{
    out += "Locale { lang: " + repr_str(l.lang.as_str()) + ", region: ";
    out += l.region ? "Some(" + repr_str(l.region->as_str()) + ")" : std::string("None");
    out += " }";
}

} // namespace tessary::foundations

namespace tessary::visualize {

namespace fnd = tessary::foundations;
using Fields = ImageElem::Fields;

namespace {

// --- icc: auto, or a loaded profile; its styles hold the loaded bytes ---

std::optional<fnd::Value> icc_default() { return fnd::Value::auto_(); }

// Hands out the address of a static, so the pointer stays valid after the call. It is untyped, and
// the reader has to know that it points to a Smart<ImageData>.
const void* icc_default_ref()
{
    static const fnd::Smart<ImageData> automatic{};
    return &automatic;
}

// Declared ahead because the table entry below takes their addresses, while their bodies need
// ImageElem::table and the field id, which exist only once the entry is defined.
std::optional<fnd::Value> icc_get_or_style(const fnd::Content& c, const fnd::StyleChain& styles);
void icc_store_resolved(fnd::Content& c, const fnd::StyleChain& styles);

} // namespace

// Fills the table row of the icc field. The generic field_entries hooks serve where the member
// alone is enough; the default, the lookup through styles and the storing of the resolved value
// use the icc functions of this file, since a styled profile must keep its loaded bytes.
template <typename E, auto Member, fnd::FieldName Name>
constexpr fnd::FieldTableEntry ImageElem::IccEntry::entry(std::string_view docs, std::uint64_t flags)
{
    fnd::FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags;
    f.field_type_info = &fnd::FieldTraits<fnd::Smart<ImageData>>::describe;
    f.field_default = &icc_default;
    f.field_is_set = &fnd::field_entries::is_set<E, Member>;
    f.field_get = &fnd::field_entries::get_settable<E, Member>;
    f.field_get_or_style = &icc_get_or_style;
    f.field_style_value = &fnd::field_entries::style_value<E, Name>;
    f.field_store_resolved = &icc_store_resolved;
    f.field_equal = &fnd::field_entries::equal<E, Member>;
    // This type, the one behind icc_default_ref's untyped pointer and the one icc_store_resolved
    // searches the styles for are all Smart<ImageData>. They must change together.
    f.value_type = fnd::style_type_id<fnd::Smart<ImageData>>;
    f.field_default_ref = &icc_default_ref;
    return f;
}

// Stands after IccEntry::entry because a constexpr function must be defined before a constant
// expression can call it.
constexpr fnd::FieldTableOf<ImageElem::Fields> ImageElem::fields = fnd::field_table<ImageElem>();

namespace {

constexpr std::uint8_t icc_field = fnd::field_id<ImageElem, "icc">;

std::optional<fnd::Value> icc_get_or_style(const fnd::Content& c, const fnd::StyleChain& styles)
{
    // The element's own value comes first, then the styles, then auto. The member is an optional
    // around a Smart, so an auto written on the element counts as set and hides a styled profile.
    if (const auto& own = fnd::content_fields<ImageElem>(c).icc)
        return fnd::FieldTraits<fnd::Smart<ImageData>>::to_value(*own);
    if (auto styled = fnd::style_chain_field_value(styles, ImageElem::table, icc_field))
        return styled;
    return fnd::Value::auto_();
}

// The styled profile keeps its loaded bytes, which a round trip through a value would lose.
void icc_store_resolved(fnd::Content& c, const fnd::StyleChain& styles)
{
    // A value set on the element stays, an explicit auto included.
    if (fnd::content_fields<ImageElem>(c).icc)
        return;
    // Looks the style up by its type and copies the object itself, loaded bytes included. With no
    // such style, auto is stored, so the field is set in either case once this returns.
    const auto* styled = fnd::style_chain_find<fnd::Smart<ImageData>>(styles, ImageElem::table, icc_field);
    fnd::content_fields_mut<ImageElem>(c).icc = styled ? *styled : fnd::Smart<ImageData>();
}

// Loads first and moves the source afterwards, since the loader still reads it. The result keeps
// both what was written and what was read; a failed load returns its diagnostics and no ImageData.
diag::SourceResult<ImageData> load_data(fnd::EngineContext& engine, loading::DataSource source, syntax::Span span)
{
    loading::LoadedData loaded = TESSARY_TRY(loading::data_source_load(engine, source, span));
    return ImageData{std::move(source), std::move(loaded)};
}

// The named arguments of `image.decode`, in their order.
struct NamedFields {
    // In each member the outer optional says whether the argument was given. An argument left out
    // stays empty and leaves its field unset, which is not the same as an explicit auto.
    std::optional<fnd::Smart<ImageDataFormat>> format;
    std::optional<fnd::Smart<layout::Rel>> width;
    std::optional<layout::Sizing> height;
    // Two layers: the outer one is empty when alt is not given, and the inner one is empty when
    // alt is given as none. Folding them into one would lose an explicit none.
    std::optional<std::optional<fnd::Str>> alt;
    std::optional<fnd::Smart<ImageScaling>> scaling;
    std::optional<ImageFit> fit;
};

// Takes the arguments one by one and returns at the first that fails to convert. With several bad
// arguments, the order of these lines decides which error is reported.
diag::SourceResult<NamedFields> read_decode_named(fnd::Arguments& args)
{
    NamedFields n;
    n.format = TESSARY_TRY(args.named<fnd::Smart<ImageDataFormat>>("format"));
    n.width = TESSARY_TRY(args.named<fnd::Smart<layout::Rel>>("width"));
    n.height = TESSARY_TRY(args.named<layout::Sizing>("height"));
    n.alt = TESSARY_TRY(args.named<std::optional<fnd::Str>>("alt"));
    n.fit = TESSARY_TRY(args.named<ImageFit>("fit"));
    n.scaling = TESSARY_TRY(args.named<fnd::Smart<ImageScaling>>("scaling"));
    return n;
}

// Passes the optionals on as they are, so fields that were not given stay unset and can still come
// from styles. Designated initialisers must follow the order in which Fields declares its members.
fnd::Content build(ImageData source, NamedFields n)
{
    return fnd::content_new<ImageElem>({.source = std::move(source),
                                        .format = std::move(n.format),
                                        .width = std::move(n.width),
                                        .height = std::move(n.height),
                                        .alt = std::move(n.alt),
                                        .fit = n.fit,
                                        .scaling = std::move(n.scaling)});
}

} // namespace

// The argument's span goes along to the loader, so a failure to load can be reported at the source
// argument and not at the whole call.
diag::SourceResult<ImageData> ImageElem::read_source(fnd::EngineContext& engine, fnd::Arguments& args)
{
    auto [source, span] = TESSARY_TRY(args.expect_spanned<loading::DataSource>("source"));
    return load_data(engine, std::move(source), span);
}

// Has three good outcomes: no value when icc is not given, auto when it is given as auto, and a
// loaded profile otherwise. The first leaves the field to the styles.
diag::SourceResult<std::optional<fnd::Smart<ImageData>>> ImageElem::read_icc(fnd::EngineContext& engine,
                                                                              fnd::Arguments& args)
{
    auto icc = TESSARY_TRY(args.named<fnd::Spanned<fnd::Smart<loading::DataSource>>>("icc"));
    if (!icc)
        return std::nullopt;
    // Returns a set value that holds auto, not an empty optional, so that icc_get_or_style stops
    // at the element and does not go on to a styled profile.
    if (icc->value.is_auto())
        return fnd::Smart<ImageData>();
    return fnd::Smart<ImageData>(TESSARY_TRY(load_data(engine, icc->value.custom(), icc->span)));
}

namespace {

// The locale is taken from the text language and region in effect.
diag::SourceResult<void> complete(fnd::Content& element, fnd::EngineContext&, const fnd::StyleChain& styles)
{
    // A locale that is already there is kept, so completing an element a second time, under other
    // styles, does not change it.
    if (fnd::content_fields<ImageElem>(element).locale)
        return {};
    fnd::content_fields_mut<ImageElem>(element).locale = ImageLocale{text::get_text_lang(styles),
                                                                     text::get_text_region(styles)};
    return {};
}

// Answers a capability query with an untyped pointer whose type depends on the id: marker
// operations for Locatable and FigureContent, completion operations for FieldCompletion, and null
// for other ids. The objects are static, so the pointers stay valid after the call.
const void* image_capability(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&complete};
    if (id == fnd::Locatable::id || id == fnd::FigureContent::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

// The local word for a figure, which figures of images (the default kind) take as their
// supplement.
fnd::Str local_name(std::string_view lang, std::optional<std::string_view> region)
{
    // A language code that is not recognised falls back to English, so there is a language to look
    // the word up in.
    const text::Lang language = text::Lang::from_code(lang).value_or(text::Lang::english);
    // The region is optional: when none is given, the lookup goes by language alone.
    const std::optional<text::Region> area = region ? text::Region::from_code(*region) : std::nullopt;
    return fnd::Str(text::local_name_lookup("figure", language, area));
}

// Takes the table that the declared fields give and adds the hooks special to images: the scope
// that holds decode, the capabilities and the local name. It is constexpr because ImageElem::table
// is initialised from it at compile time.
constexpr fnd::ElementTable image_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ImageElem>(
        "image", "Image",
        "A raster or vector graphic.\n\nYou can wrap the image in a [`figure`] to give it a number and caption.\n\n"
        "Like most elements, images are _block-level_ by default and thus do not\nintegrate themselves into "
        "adjacent paragraphs. To force an image to become\ninline, put it into a [`box`].\n\n# Example\n"
        "```example\n#figure(\n  image(\"molecular.jpg\", width: 80%),\n  caption: [\n    A step in the "
        "molecular testing\n    pipeline of our lab.\n  ],\n)\n```");
    t.element_scope = &image_scope;
    t.element_capability = &image_capability;
    t.element_local_name = &local_name;
    return t;
}

// --- image.decode ---

constexpr fnd::Deprecation decode_deprecation{"`image.decode` is deprecated, directly pass bytes to `image` instead",
                                              "0.15.0"};

// Names the two kinds that decode_impl handles: a string, whose text becomes the data, and bytes.
fnd::CastSpec data_spec()
{
    return fnd::cast_info_union(fnd::CastSpec::of_kind(fnd::ValueKind::Str), fnd::CastSpec::of_kind(fnd::ValueKind::Bytes));
}
// This and the next five describe the same types that read_decode_named asks for, so the
// documented parameters match the accepted ones. A change of type has to be made in both places.
fnd::CastSpec format_spec() { return fnd::Cast<fnd::Smart<ImageDataFormat>>::describe(); }
fnd::CastSpec width_spec() { return fnd::Cast<fnd::Smart<layout::Rel>>::describe(); }
fnd::CastSpec height_spec() { return fnd::Cast<layout::Sizing>::describe(); }
fnd::CastSpec alt_spec() { return fnd::Cast<std::optional<fnd::Str>>::describe(); }
fnd::CastSpec fit_spec() { return fnd::Cast<ImageFit>::describe(); }
fnd::CastSpec scaling_spec() { return fnd::Cast<fnd::Smart<ImageScaling>>::describe(); }
fnd::CastSpec content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }

// Builds an image element from data held in memory, without reading a file. The named arguments
// are read after the data, so a missing or bad data argument is reported first.
diag::SourceResult<fnd::Value> decode_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span call = args.span();
    auto [data, span] = TESSARY_TRY(args.expect_spanned<loading::DataSource>("data"));
    // A string argument arrives as a path source, but here its text is the data itself. For
    // example, a string starting with "<svg" is turned into bytes and not looked up as a file
    // name.
    fnd::Bytes bytes = data.is_path() ? fnd::Bytes::from_str(std::get<fnd::Str>(data.input))
                                      : std::get<fnd::Bytes>(data.input);
    NamedFields named = TESSARY_TRY(read_decode_named(args));
    // Wraps the bytes as a new source, so later steps no longer see a path: resolve_format skips
    // the extension, and load_svg resolves links against the file of the call. The copy is made
    // before the next line moves the bytes.
    loading::DataSource source{bytes};
    // The loaded data carries the argument's span and no file, since nothing was read from one.
    ImageData image{std::move(source), loading::LoadedData{span, std::nullopt, std::move(bytes)}};
    return fnd::Value(build(std::move(image), std::move(named)).spanned(call));
}

// The names must equal the strings that decode_impl and read_decode_named look up. The table
// describes the parameters, while those two functions do the reading.
constexpr fnd::ParamSpec decode_params[] = {
    {"data", "The data to decode as an image. Can be a string for SVGs.", &data_spec, nullptr, true, false, false,
     true, false},
    {"format", "The image's format. Detected automatically by default.", &format_spec, nullptr, false, true, false,
     false, false},
    {"width", "The width of the image.", &width_spec, nullptr, false, true, false, false, false},
    {"height", "The height of the image.", &height_spec, nullptr, false, true, false, false, false},
    {"alt", "A text describing the image.", &alt_spec, nullptr, false, true, false, false, false},
    {"fit", "How the image should adjust itself to a given area.", &fit_spec, nullptr, false, true, false, false,
     false},
    {"scaling", "A hint to viewers how they should scale the image.", &scaling_spec, nullptr, false, true, false,
     false, false},
};

} // namespace

// constinit makes the compiler refuse a table that would need code at start-up, so static
// initialisers in other source files can use it whatever their order.
constinit const fnd::ElementTable ImageElem::table = image_make_table();

const fnd::FuncTable image_decode_function{
    "decode", "Decode Image", "Decode a raster or vector graphic from bytes or a string.", {}, decode_params,
    &content_spec, &decode_impl};

fnd::Scope image_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    // The binding is a reference into the scope, and the deprecation is put on it before the scope
    // is returned. It belongs to this binding and not to the function table.
    fnd::Binding& decode = scope.define_func(image_decode_function);
    fnd::binding_set_deprecation(decode, decode_deprecation);
    return scope;
}

// --- loading ---

namespace {

// Wraps one error and its hints in a list, the form in which the loading functions return
// failures.
diag::Diagnostics error_with_hints(syntax::Span span, std::string message, std::initializer_list<std::string> hints)
{
    diag::SourceDiagnostic d = diag::diagnostic_error(span, fnd::Str(message));
    for (const std::string& hint : hints)
        d.hints.push_back(fnd::Str(hint));
    diag::Diagnostics out;
    out.push_back(std::move(d));
    return out;
}

// Unlike error_with_hints, this sends the diagnostic to the engine's sink and returns, so the
// caller goes on loading.
void warn_with_hints(fnd::EngineContext& engine, syntax::Span span, std::string message,
                     std::initializer_list<std::string> hints)
{
    diag::SourceDiagnostic d = diag::diagnostic_warning(span, fnd::Str(message));
    for (const std::string& hint : hints)
        d.hints.push_back(fnd::Str(hint));
    engine.sink.warn(std::move(d));
}

// The format: the element's or the styles', else the path's extension, else the data.
std::optional<ImageDataFormat> resolve_format(const fnd::Content& element, const fnd::StyleChain& styles)
{
    const Fields& f = fnd::content_fields<ImageElem>(element);
    const fnd::Smart<ImageDataFormat> chosen = fnd::get_field<ImageElem, "format">(element, styles);
    // A format that was set is taken as it is and is not compared with the data here.
    if (!chosen.is_auto())
        return chosen.custom();
    // Data given as bytes has no name to go by. A path whose extension is not recognised falls
    // through to the detection below, while a recognised extension wins over the content.
    if (f.source.source.is_path())
        if (auto by_name = format_from_extension(std::get<fnd::Str>(f.source.source.input).view()))
            return by_name;
    return detect_image_format(f.source.loaded.bytes.view());
}

// Opens the document from the loaded bytes and picks the page that the element or the styles ask
// for. An unreadable document and a missing page are errors at the element; optional content gives
// a warning and the page is still used.
diag::SourceResult<ImagePayload> load_pdf_page(const fnd::Content& element, fnd::EngineContext& engine,
                                                const fnd::StyleChain& styles)
{
    const syntax::Span span = element.span();
    auto document = load_pdf_document(fnd::content_fields<ImageElem>(element).source.loaded.bytes);
    if (!document) {
        // Encryption gets its own message because the user can do something about it; other
        // failures share the general one below.
        if (document.error() == PdfLoadFailure::Encrypted)
            return std::unexpected(error_with_hints(span, "the PDF is encrypted or password-protected",
                                                    {"such PDFs are currently not supported",
                                                     "preprocess the PDF to remove the encryption"}));
        return std::unexpected(
            error_with_hints(span, "the PDF could not be loaded", {"perhaps the PDF file is malformed"}));
    }
    if (document->has_optional_content())
        warn_with_hints(engine, span, "PDF contains optional content groups",
                        {"the image might display incorrectly in PDF export",
                         "preprocess the PDF to flatten or remove optional content groups"});
    // Users count pages from 1 and pdf_page_image counts from 0, so page 1 is asked for as index
    // 0. The error below uses the user's number.
    const std::uint64_t number = fnd::get_field<ImageElem, "page">(element, styles).number;
    auto page = pdf_page_image(*document, number - 1);
    if (!page) {
        // The count is fetched for the hint alone: page 3 of a single-page document gives "the
        // document only has 1 page", and with two pages the plural "s" is added.
        const std::uint64_t n = document->page_count();
        return std::unexpected(error_with_hints(
            span, "page " + std::to_string(number) + " does not exist",
            {"the document only has " + std::to_string(n) + " page" + (n == 1 ? "" : "s")}));
    }
    return ImagePayload(std::move(*page));
}

// The families tried after fonts the drawing names, when fallback is on.
constexpr std::string_view svg_fallback_families[] = {"libertinus serif", "twitter color emoji", "noto color emoji",
                                                      "apple color emoji", "segoe ui emoji"};

// The packaged families that serve the engine's unpackaged defaults (font_stand_in_for).
constexpr std::string_view stand_in_families[] = {"linux libertine o", "latin modern math"};

// Each family is followed by the packaged family that stands in for it, if any.
std::vector<std::string> svg_families(const fnd::StyleChain& styles)
{
    std::vector<std::string> families;
    for (const text::FontFamily& family : text::get_text_font_ref(styles).families) {
        families.push_back(family.name);
        // Compares optionals, so a family that stands in for nothing gives an empty one and
        // matches no name.
        for (std::string_view stand_in : stand_in_families)
            if (text::font_stand_in_for(stand_in) == std::optional<std::string_view>(family.name))
                families.emplace_back(stand_in);
    }
    if (fnd::get_style<fnd::TextElem, "fallback", bool>(styles))
        for (std::string_view family : svg_fallback_families)
            families.emplace_back(family);
    return families;
}

// Gives the short reason that resolve_link returns as its error text. Kinds without a case of
// their own fall to the default, which prints the full error.
std::string file_reason(const diag::FileError& error)
{
    switch (error.kind) {
    case diag::FileError::Kind::NotFound: return "file not found, searched at " + error.path;
    case diag::FileError::Kind::AccessDenied: return "access denied";
    case diag::FileError::Kind::IsDirectory: return "is a directory";
    case diag::FileError::Kind::Other: return error.message.value_or("unspecified error");
    default: return "unexpected error: " + diag::file_error_display(error);
    }
}

// Tells whether the text before "://" consists of characters a URL scheme may have. An empty
// prefix passes too, so "://x" is treated as a URL.
bool url_scheme(std::string_view prefix)
{
    return std::ranges::all_of(prefix, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
               c == '.';
    });
}

// A link of an SVG image, read through the world relative to the drawing's file.
std::expected<SvgLinkedImage, std::string> resolve_link(fnd::EngineContext& engine,
                                                        std::optional<syntax::FileId> base, std::string_view href)
{
    std::string_view path = href;
    if (path.starts_with("file://"))
        path.remove_prefix(7);
    if (path.starts_with("/"))
        return std::unexpected("absolute paths are not allowed");
    if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos && url_scheme(path.substr(0, scheme)))
        return std::unexpected("URLs are not allowed");
    // A relative link needs a file to start from and a world to read with. Without either it fails
    // here, before both are dereferenced.
    if (!base || engine.world == nullptr)
        return std::unexpected("cannot access file system from here");
    auto id = syntax::file_id_join(*base, path);
    if (!id) {
        if (id.error().kind() == syntax::PathError::Kind::AccessDenied)
            return std::unexpected("access denied");
        return std::unexpected(id.error().message());
    }
    // Reads through the engine that was passed in. In the cached branch of load_svg_data its world
    // is the tracked one, so the linked file becomes part of what the cached drawing depends on.
    auto bytes = fnd::world_file(engine, *id);
    if (!bytes)
        return std::unexpected(file_reason(bytes.error()));
    // Goes by extension first and by content second, like resolve_format, but with no format set
    // by the user.
    std::optional<ImageDataFormat> format = format_from_extension(path);
    if (!format)
        format = detect_image_format(bytes->view());
    if (!format)
        return std::unexpected("unknown image format");
    // Only encoded raster images may be linked. Vector formats are refused here and raw pixel
    // formats below, so the std::get in the return statement cannot fail.
    if (const auto* vector = std::get_if<VectorDataFormat>(&*format))
        return std::unexpected(*vector == VectorDataFormat::Svg ? "SVG images are not supported yet"
                                                                : "PDF documents are not supported");
    const auto& raster = std::get<RasterDataFormat>(*format);
    if (!std::holds_alternative<EncodedRasterFormat>(raster))
        return std::unexpected("pixel formats are not supported");
    return SvgLinkedImage{std::move(*bytes), std::get<EncodedRasterFormat>(raster)};
}

// Searches the raw bytes without parsing them, so a match inside a comment of the drawing counts
// as well. The bytes are viewed in place and not copied.
bool contains(std::span<const std::uint8_t> data, std::string_view needle)
{
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    return std::string_view(bytes, data.size()).find(needle) != std::string_view::npos;
}

using SvgResult = std::expected<ParsedSvg, loading::DataError>;

// The files of the world's book, entry by entry (none for a face given as data); empty
// when the world has no book or no face of it is read from a file.
struct BookFiles {
    // Borrowed from the world, as are the views in by_entry: nothing here is owned, so a BookFiles
    // must not outlive what it points into.
    const text::FontIndex* book = nullptr;
    std::vector<std::optional<std::string_view>> by_entry;
};

BookFiles book_files(const fnd::World& world)
{
    BookFiles out;
    out.book = world.font_book_or_none();
    if (out.book == nullptr)
        return out;
    // Remembers whether at least one face has a file, which decides below whether the list is
    // kept.
    bool any = false;
    const auto count = static_cast<std::uint32_t>(out.book->descriptions().size());
    out.by_entry.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        // A face without a file still gets an empty entry, so a position in the list stays equal
        // to the face's index in the book, which svg_font_files relies on.
        out.by_entry.push_back(world.font_file_or_none(index));
        any = any || out.by_entry.back().has_value();
    }
    // An empty list is the sign by which load_svg_data chooses the system's fonts, so a list made
    // up of empty entries alone must not be left standing.
    if (!any)
        out.by_entry.clear();
    return out;
}

// Characters that may be part of a name. font_values uses this to drop a "font" that is the tail
// of a longer word, as in "my-font".
bool name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Returns the document's size when nothing but space is left, so callers must check the position
// before they index with it.
std::size_t skip_space(std::string_view document, std::size_t i)
{
    while (i < document.size() && std::string_view(" \t\n\r").find(document[i]) != std::string_view::npos)
        ++i;
    return i;
}

// The values the drawing gives its fonts, in lower case, each distinct one once and
// each on its own line: `font-family` and `font` attributes (up to their closing quote)
// and the same properties in style sheets and style attributes (up to the end of the
// declaration, or of the tag). A value may reach past the declaration into text
// around it; a name found there only adds a font file.
std::string font_values(std::string_view document)
{
    // Holds views into the document, not copies. Values are compared as written, before they are
    // turned into keys.
    std::unordered_set<std::string_view> seen;
    std::string out;
    // Looks at each "font" in turn. For font-family="Sans, serif" it steps over "-family", finds
    // '=' and then the quote, and takes "Sans, serif" up to the closing quote. The next search
    // starts just behind this "font" and not behind the value, so a declaration inside a value is
    // found too.
    for (std::size_t at = document.find("font"); at != std::string_view::npos; at = document.find("font", at + 4)) {
        if (at > 0 && name_char(document[at - 1]))
            continue;
        std::size_t i = at + 4;
        if (document.substr(i).starts_with("-family"))
            i += 7;
        i = skip_space(document, i);
        // Without '=' or ':' here this is no font value: in "font-size" the next character is '-',
        // and in running text it is usually another letter.
        if (i >= document.size() || (document[i] != '=' && document[i] != ':'))
            continue;
        const bool attribute = document[i] == '=';
        i = skip_space(document, i + 1);
        std::size_t end = std::string_view::npos;
        if (attribute) {
            if (i >= document.size() || (document[i] != '"' && document[i] != '\''))
                continue;
            // Looks for the same kind of quote that opened the value, so the other kind may appear
            // inside, as in "'Open Sans', serif". The position moves past the opening quote only
            // after that quote has been read.
            end = document.find(document[i], i + 1);
            ++i;
        } else {
            end = document.find_first_of(";{}<>\n", i);
        }
        // When no end is found, the value runs to the end of the document. The npos case is passed
        // on as it is, because subtracting the start from it would give a meaningless length.
        const std::string_view value = document.substr(i, end == std::string_view::npos ? end : end - i);
        if (seen.insert(value).second) {
            out += text::font_family_key(value);
            // The line break keeps a family name from matching across the end of one value and the
            // start of the next.
            out += '\n';
        }
    }
    return out;
}

// The font files the drawing's text may be set with: those of the document's families
// and of every book family that the drawing names (or that stands in for a name it
// gives), each file once; all the book's files
// when that leaves none.
std::vector<std::string> svg_font_files(const BookFiles& files, std::string_view document,
                                        const std::vector<std::string>& families)
{
    // Needs a book and a filled by_entry, which load_svg_data makes sure of by calling this only
    // when the list is not empty. Files keep the order in which they are first taken.
    std::vector<std::string> out;
    std::unordered_set<std::string> taken;
    // Maps faces to files. Faces without a file are passed over, and several faces in one file add
    // it once.
    const auto take = [&](std::span<const text::FontId> faces) {
        for (const text::FontId face : faces)
            if (const std::optional<std::string_view> file = files.by_entry.at(face.index))
                if (taken.emplace(*file).second)
                    out.emplace_back(*file);
    };
    // The document's families go in whether or not the drawing names them, because text that names
    // no font is set with these.
    for (const std::string& family : families)
        take(files.book->family(family));
    const std::string named = font_values(document);
    for (const auto& [family, faces] : files.book->families()) {
        // An empty name would be found in any text, so its faces would be added for every drawing.
        if (family.empty())
            continue;
        // A stand-in family serves the name it stands in for too ("eb garamond 12").
        const std::optional<std::string_view> stands_for = text::font_stand_in_for(family);
        // This is a plain substring search: a drawing that names "sans mono" also brings in a
        // family called "sans". That costs an extra file but leaves no named family out. The
        // book's names must have the form that font_family_key gives the values.
        if (named.find(family) != std::string::npos || (stands_for && named.find(*stands_for) != std::string::npos))
            take(faces);
    }
    if (out.empty())
        for (const std::optional<std::string_view> file : files.by_entry)
            if (file && taken.emplace(*file).second)
                out.emplace_back(*file);
    return out;
}

// The drawing of SVG data, checked and rendered once per data, base file, families and
// the files of the book while the files its links read stay the same (the world's
// answers are tracked). The text is set from the files of the world's book, or from the
// system's fonts when no face of the book is read from a file.
SvgResult load_svg_data(fnd::EngineContext& engine, const fnd::Bytes& data, std::optional<syntax::FileId> base,
                        const std::vector<std::string>& families)
{
    // Without a world there is no book, and the empty list leads to the system's fonts.
    const BookFiles files = engine.world == nullptr ? BookFiles{} : book_files(*engine.world);
    // Takes the context as a parameter, and not from the enclosing function, so that the cached
    // path can pass one whose world is tracked. The links are then read through that world.
    const auto load = [&](fnd::EngineContext& context) -> SvgResult {
        const SvgLinkResolver resolver = [&](std::string_view href) { return resolve_link(context, base, href); };
        // Preparation comes first because it resolves the links and yields the text that the font
        // files are chosen from. Rendering then needs both.
        PreparedSvg prepared = TESSARY_TRY(prepare_svg(data.view(), resolver));
        ParsedSvg parsed =
            TESSARY_TRY(files.by_entry.empty()
                            ? render_prepared_svg(prepared, SvgFonts{{}, families})
                            : render_prepared_svg(prepared,
                                                  SvgFonts{svg_font_files(files, prepared.text, families), families}));
        parsed.set_source(data);
        return parsed;
    };
    // With no world there are no answers to track, so the drawing is made anew on each call.
    if (engine.world == nullptr)
        return load(engine);

    // The key covers what the drawing depends on apart from the linked files, which the tracking
    // handles. Lengths go before lists and data, so that neighbouring parts cannot run together.
    platform::memo::SipHasher h;
    h.write_u64(data.size());
    h.write(data.view());
    // The flag keeps a missing base, written as 0 below, apart from a file whose raw id is 0.
    h.write_u8(base ? 1 : 0);
    h.write_u64(base ? base->raw() : 0);
    h.write_u64(families.size());
    for (const std::string& family : families)
        h.write_str(family);
    // The files chosen follow from the drawing, the families, the book and its files.
    h.write_u64(files.by_entry.size());
    if (!files.by_entry.empty()) {
        const platform::memo::Hash128 book = files.book->families_hash();
        h.write_u64(book.low);
        h.write_u64(book.high);
        // Entries are written in order with a flag for a missing file, so moving a file from one
        // face to another changes the key.
        for (const std::optional<std::string_view> file : files.by_entry) {
            h.write_u8(file ? 1 : 0);
            if (file)
                h.write_str(*file);
        }
    }
    // Never destroyed: its drawings hold documents of the PDF reader (pdf_document.cpp).
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, SvgResult, fnd::WorldTracking>();
    // The cached type is SvgResult, so a drawing that failed is remembered just like one that
    // worked, until a tracked answer changes.
    return cache.call(h.finish128(), platform::memo::Tracked<fnd::WorldTracking>(*engine.world, engine.world_constraint),
                      [&](platform::memo::Tracked<fnd::WorldTracking> world) {
                          // Shares the sink, route and routines of the caller but reads through
                          // the tracked world. The constraint has to be set along with it, so that
                          // reads made while loading are recorded for this cache entry.
                          fnd::EngineContext context{engine.sink, engine.route, &world.input(), engine.routines};
                          context.world_constraint = world.constraint();
                          return load(context);
                      });
}

// An error with a place in the data points there; any other is at the element.
diag::Diagnostics svg_diagnostics(const loading::LoadedData& data, syntax::Span span, const loading::DataError& error)
{
    if (error.pos.range || error.pos.line_col)
        return loading::report_data_error(data, error);
    return diag::error_at(span, fnd::Str(error.message));
}

// Works out the base file and the families, leaves the drawing to load_svg_data and turns its
// error into diagnostics at the element or in the data.
diag::SourceResult<ImagePayload> load_svg(const fnd::Content& element, fnd::EngineContext& engine,
                                           const fnd::StyleChain& styles)
{
    const syntax::Span span = element.span();
    const ImageData& source = fnd::content_fields<ImageElem>(element).source;
    // The check stands outside the cached work, so the warning is given on each call, also when
    // the drawing comes from the cache. The search text has no closing '>' because the tag may
    // carry attributes.
    if (contains(source.loaded.bytes.view(), "<foreignObject"))
        warn_with_hints(engine, span, "image contains foreign object",
                        {"SVG images with foreign objects might render incorrectly in Tessary"});

    // Links resolve against the drawing's own file, or the file of the element for bytes.
    const std::optional<syntax::FileId> base = source.source.is_path() ? source.loaded.file : span.file_id();
    auto parsed = load_svg_data(engine, source.loaded.bytes, base, svg_families(styles));
    if (!parsed)
        return std::unexpected(svg_diagnostics(source.loaded, span, parsed.error()));
    return ImagePayload(std::move(*parsed));
}

} // namespace

// Turns an element into an Image in three steps: settle the format, load the payload with the
// loader for that format, then hand it to make_image with the alt text and scaling. The first
// error ends the work, and no image is made.
diag::SourceResult<Image> image_from_element(const fnd::Content& element, fnd::EngineContext& engine,
                                             const fnd::StyleChain& styles)
{
    const syntax::Span span = element.span();
    const Fields& f = fnd::content_fields<ImageElem>(element);
    const std::optional<ImageDataFormat> format = resolve_format(element, styles);
    if (!format)
        return std::unexpected(diag::error_at(span, fnd::Str("unknown image format")));

    std::optional<ImagePayload> payload;
    if (const auto* raster = std::get_if<RasterDataFormat>(&*format)) {
        // Read by reference because the loaded bytes are needed, and a profile that went through a
        // value would have lost them. This is done for rasters only, so a profile set on a vector
        // image has no effect here.
        const fnd::Smart<ImageData>& icc = fnd::get_field_ref<ImageElem, "icc">(element, styles);
        std::optional<fnd::Bytes> profile;
        // With auto the profile stays empty, and the decoder is told that none was given.
        if (!icc.is_auto())
            profile = icc.custom().loaded.bytes;
        // The decoder's error is plain text without a place in the data, so it is reported at the
        // element.
        auto decoded = load_raster_image(f.source.loaded.bytes, *raster, std::move(profile));
        if (!decoded)
            return std::unexpected(diag::error_at(span, fnd::Str(decoded.error())));
        payload = ImagePayload(std::move(*decoded));
    } else if (std::get<VectorDataFormat>(*format) == VectorDataFormat::Pdf) {
        payload = TESSARY_TRY(load_pdf_page(element, engine, styles));
    } else {
        payload = TESSARY_TRY(load_svg(element, engine, styles));
    }

    // These do not affect the loading, but they are part of the key in make_image: one picture
    // with two alt texts gives two images.
    std::optional<fnd::Str> alt = fnd::get_field<ImageElem, "alt">(element, styles);
    fnd::Smart<ImageScaling> scaling = fnd::get_field<ImageElem, "scaling">(element, styles);
    return make_image(std::move(*payload), std::move(alt), std::move(scaling));
}

} // namespace tessary::visualize
