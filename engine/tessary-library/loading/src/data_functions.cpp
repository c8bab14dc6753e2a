// data_functions.cpp - the loading functions and the scopes of their decode and encode forms.
#include "tessary/loading/data_functions.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/str_type.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/loading/formats.hpp"

namespace tessary::loading {

using foundations::Arguments;
using foundations::CastSpec;
using foundations::EngineContext;
using foundations::FuncTable;
using foundations::ParamSpec;
using foundations::Scope;
using foundations::ValueKind;
using diag::SourceResult;

// What `read` decodes its file as: UTF-8 text, or none for the raw bytes.
struct ReadEncoding {
    // `read` consults this only when the `encoding` argument was given; an absent argument also
    // means text.
    bool utf8 = true;
};

// The data of a deprecated `decode`: a string's UTF-8 bytes, or bytes.
struct DecodeData {
    // Both accepted forms end up here as bytes, so the code after the cast needs no separate
    // branch for strings.
    Bytes bytes;
};

// A column separator that fits in one byte. The cast to this type refuses characters above 0x7F,
// which is what lets the CSV options carry it as a `char`.
struct CsvDelimiter {
    char byte = ',';
};

// The `row-type` argument reduced to one choice: true asks for a dictionary per row, false for an
// array per row.
struct CsvRowType {
    bool dictionary = false;
};

} // namespace tessary::loading

namespace tessary::foundations {

// Accepts none and the exact string "utf8"; another string, such as "utf-8", does not pass `is`.
template <>
struct Cast<loading::ReadEncoding> {
    static bool is(const Value& v) noexcept
    {
        // The kind is tested first, so `as_str` is reached only for a value known to be a string.
        return v.is(ValueKind::None) || (v.is(ValueKind::Str) && v.as_str().view() == "utf8");
    }
    // Looks only for none and maps every other value to UTF-8; the text of the string is compared
    // in `is`, not here.
    static diag::HintedResult<loading::ReadEncoding> cast(Value v) { return loading::ReadEncoding{!v.is(ValueKind::None)}; }
    static CastSpec describe()
    {
        return cast_info_union(CastSpec::one_value(Value(Str("utf8")), "The Unicode UTF-8 encoding."),
                               CastSpec::of_kind(ValueKind::None));
    }
};

// Lets the `decode` functions take text and bytes through one parameter type. A string becomes its
// bytes here, before any decoder runs.
template <>
struct Cast<loading::DecodeData> {
    static bool is(const Value& v) noexcept
    {
        // Symbols pass here although `describe` lists only strings and bytes, because `cast` turns
        // a symbol into a string first.
        return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::Bytes);
    }
    static diag::HintedResult<loading::DecodeData> cast(Value v)
    {
        // A symbol stands for its current text, as wherever a string is taken.
        if (!v.is(ValueKind::Bytes))
            return loading::DecodeData{Bytes::from_str(TESSARY_TRY(Cast<Str>::cast(std::move(v))))};
        return loading::DecodeData{v.as_bytes()};
    }
    static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Bytes));
    }
};

template <>
struct Cast<loading::CsvDelimiter> {
    // Asks only for a single character. A non-ASCII one therefore passes here and gets its own
    // message from `cast`.
    static bool is(const Value& v) noexcept { return Cast<OneChar>::is(v); }
    static diag::HintedResult<loading::CsvDelimiter> cast(Value v)
    {
        OneChar c = TESSARY_TRY(Cast<OneChar>::cast(std::move(v)));
        // The bound keeps the narrowing below lossless. A comma is 0x2C and passes; an arrow at
        // 0x2192 is refused, where the cast to `char` would have kept just 0x92.
        if (c.value > 0x7F)
            return std::unexpected(diag::HintedString("delimiter must be an ASCII character"));
        return loading::CsvDelimiter{static_cast<char>(c.value)};
    }
    static CastSpec describe() { return Cast<OneChar>::describe(); }
};

template <>
struct Cast<loading::CsvRowType> {
    // Any type value passes, `int` as much as `array`; the choice between the two usable types is
    // made in `cast`, which can then name them in its message.
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Type); }
    static diag::HintedResult<loading::CsvRowType> cast(Value v)
    {
        // `as_type` relies on the value being a type, so `is` has to hold before this runs.
        const TypeTable* table = v.as_type().table;
        // Types are told apart by the address of their table, not by name. This depends on
        // `kind_type` handing out the same table for a kind each time.
        if (table == &kind_type(ValueKind::Array))
            return loading::CsvRowType{false};
        if (table == &kind_type(ValueKind::Dictionary))
            return loading::CsvRowType{true};
        return std::unexpected(diag::HintedString("expected `array` or `dictionary`"));
    }
    static CastSpec describe() { return CastSpec::of_kind(ValueKind::Type); }
};

} // namespace tessary::foundations

namespace tessary::loading {

namespace {

// Goes into the deprecation record of every `decode` that `data_scope` binds, so all the formats
// announce the same version.
constexpr std::string_view removal_version = "0.15.0";


// Runs one decoder over loaded bytes and turns its failure into a source diagnostic. The whole
// LoadedData is taken, not just the bytes, because `report_data_error` needs it together with the
// decoder's error. The decoder is a template parameter so that a lambda with captures, as in
// `csv_body`, works too.
template <typename F>
SourceResult<Value> with_data(const LoadedData& data, F&& decode)
{
    auto value = decode(data.bytes);
    if (!value)
        return std::unexpected(report_data_error(data, value.error()));
    return std::move(*value);
}

// --- the bodies, shared by the main functions and their decode forms ---

SourceResult<Value> json_body(EngineContext& engine, const DataSource& source, syntax::Span span)
{
    // A load failure returns from here at once, so the decoder sees only bytes that were really
    // obtained.
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    return with_data(data, [](const Bytes& b) { return json_decode(b.view()); });
}

SourceResult<Value> yaml_body(EngineContext& engine, const DataSource& source, syntax::Span span)
{
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    return with_data(data, [](const Bytes& b) { return yaml_decode(b.view()); });
}

// Unlike JSON and YAML, whose decoders receive the raw byte view, TOML is converted to text first.
// Bytes that are not valid text fail in `data_as_text` with a DataError, and so are reported the
// same way as a syntax error.
SourceResult<Value> toml_body(EngineContext& engine, const DataSource& source, syntax::Span span)
{
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    // The return type is spelled out because TESSARY_TRY returns the error from inside the lambda,
    // next to the decoder's own result.
    return with_data(data, [](const Bytes& b) -> std::expected<Value, DataError> {
        return toml_decode(TESSARY_TRY(data_as_text(b)));
    });
}

SourceResult<Value> xml_body(EngineContext& engine, const DataSource& source, syntax::Span span)
{
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    // Text conversion comes first, as for TOML, and the explicit return type is needed for the
    // same reason.
    return with_data(data, [](const Bytes& b) -> std::expected<Value, DataError> {
        return xml_decode(TESSARY_TRY(data_as_text(b)));
    });
}

// Takes the options as an extra argument, so it does not match the `Body` signature and cannot go
// through `main_call` or `decode_call`.
SourceResult<Value> csv_body(EngineContext& engine, const DataSource& source, syntax::Span span, CsvOptions options)
{
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    // Capturing by reference is fine here since `with_data` calls the lambda before it returns and
    // does not keep it.
    return with_data(data, [&](const Bytes& b) { return csv_decode(b.view(), options); });
}

SourceResult<Value> cbor_body(EngineContext& engine, const DataSource& source, syntax::Span span)
{
    LoadedData data = TESSARY_TRY(data_source_load(engine, source, span));
    // Does not use `with_data`: the CBOR error is a plain string and not a DataError, so the
    // message is built here and placed at the argument's span.
    auto value = cbor_decode(data.bytes.view());
    if (!value)
        return std::unexpected(diag::error_at(span, Str("failed to parse CBOR (" + value.error() + ")")));
    return std::move(*value);
}

using Body = SourceResult<Value> (*)(EngineContext&, const DataSource&, syntax::Span);

// Makes one plain function per format from its body. The body is a template argument, not a
// captured value, so that the address of the result can be stored in a FuncTable.
template <Body body>
SourceResult<Value> main_call(EngineContext& engine, Arguments& args)
{
    auto [source, span] = TESSARY_TRY(args.expect_spanned<DataSource>("source"));
    // Runs after the last parameter has been taken and before the body, so a call rejected here
    // has not touched the file system.
    TESSARY_TRY(args.finish());
    return body(engine, source, span);
}

// Same shape as `main_call`, but the argument is the data itself and a string is not read as a
// path.
template <Body body>
SourceResult<Value> decode_call(EngineContext& engine, Arguments& args)
{
    auto [data, span] = TESSARY_TRY(args.expect_spanned<DecodeData>("data"));
    TESSARY_TRY(args.finish());
    // Wrapping the bytes in a DataSource makes `data_source_load` take its bytes branch. No path
    // is resolved and no world is needed, and the format body is reused unchanged.
    return body(engine, DataSource{data.bytes}, span);
}

// Takes the two named CSV arguments for both `csv` and `csv.decode`. It has to run before
// `args.finish()`, while those arguments are still to be consumed.
SourceResult<CsvOptions> csv_options(Arguments& args)
{
    auto delimiter = TESSARY_TRY(args.named<CsvDelimiter>("delimiter"));
    auto row_type = TESSARY_TRY(args.named<CsvRowType>("row-type"));
    // Absent arguments fall back to a comma and array rows. These values must agree with
    // `comma_default` and `array_type_default`, which the parameter records show as the defaults.
    return CsvOptions{delimiter ? delimiter->byte : ',', row_type && row_type->dictionary};
}

// Does the work of `main_call` with the options taken between the source and `finish`.
SourceResult<Value> csv_call(EngineContext& engine, Arguments& args)
{
    auto [source, span] = TESSARY_TRY(args.expect_spanned<DataSource>("source"));
    CsvOptions options = TESSARY_TRY(csv_options(args));
    TESSARY_TRY(args.finish());
    return csv_body(engine, source, span, options);
}

// The counterpart of `decode_call` for CSV: in-memory data, with the same options as `csv`.
SourceResult<Value> csv_decode_call(EngineContext& engine, Arguments& args)
{
    auto [data, span] = TESSARY_TRY(args.expect_spanned<DecodeData>("data"));
    CsvOptions options = TESSARY_TRY(csv_options(args));
    TESSARY_TRY(args.finish());
    return csv_body(engine, DataSource{data.bytes}, span, options);
}

SourceResult<Value> cbor_decode_call(EngineContext& engine, Arguments& args)
{
    // Asks for Bytes and not DecodeData, so there is no string form here as there is for the other
    // formats.
    auto [data, span] = TESSARY_TRY(args.expect_spanned<Bytes>("data"));
    TESSARY_TRY(args.finish());
    return cbor_body(engine, DataSource{data}, span);
}

// Shared ending of the three text encoders. A failure message names the format, for example
// "failed to encode value as TOML (...)" with the encoder's reason in the brackets, and points at
// the value argument.
SourceResult<Value> encoded(std::expected<std::string, std::string> text, std::string_view format, syntax::Span span)
{
    if (!text)
        return std::unexpected(
            diag::error_at(span, Str("failed to encode value as " + std::string(format) + " (" + text.error() + ")")));
    return Value(Str(*text));
}

SourceResult<Value> json_encode_call(EngineContext&, Arguments& args)
{
    auto [value, span] = TESSARY_TRY(args.expect_spanned<Value>("value"));
    auto pretty = TESSARY_TRY(args.named<bool>("pretty"));
    TESSARY_TRY(args.finish());
    // Without the argument the output is pretty-printed, in step with `true_default` in the
    // parameter record.
    return encoded(json_encode(value, pretty.value_or(true)), "JSON", span);
}

SourceResult<Value> yaml_encode_call(EngineContext&, Arguments& args)
{
    auto [value, span] = TESSARY_TRY(args.expect_spanned<Value>("value"));
    TESSARY_TRY(args.finish());
    return encoded(yaml_encode(value), "YAML", span);
}

SourceResult<Value> toml_encode_call(EngineContext&, Arguments& args)
{
    // Taking a Dictionary lets the argument conversion turn away other kinds before the encoder
    // runs, since a TOML document is a table at its top level.
    auto [value, span] = TESSARY_TRY(args.expect_spanned<Dictionary>("value"));
    auto pretty = TESSARY_TRY(args.named<bool>("pretty"));
    TESSARY_TRY(args.finish());
    return encoded(toml_encode(value, pretty.value_or(true)), "TOML", span);
}

// `cbor_encode` yields its bytes directly and no error, so no span is kept and `encoded` is not
// involved. The result is bytes, not a string.
SourceResult<Value> cbor_encode_call(EngineContext&, Arguments& args)
{
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    TESSARY_TRY(args.finish());
    return Value(Bytes::from_vector(cbor_encode(value)));
}

// Loads a file and returns text or raw bytes. The path is taken as a Str, so bytes are not
// accepted here as they are by the format functions.
SourceResult<Value> read_call(EngineContext& engine, Arguments& args)
{
    auto [path, span] = TESSARY_TRY(args.expect_spanned<Str>("path"));
    auto encoding = TESSARY_TRY(args.named<ReadEncoding>("encoding"));
    TESSARY_TRY(args.finish());
    LoadedData data = TESSARY_TRY(data_source_load(engine, DataSource{path}, span));
    // Only an explicit none gives bytes; this comes before any text check, so a binary file can be
    // read this way.
    if (encoding && !encoding->utf8)
        return Value(data.bytes);
    // Bytes that still hold the string they came from give that string back, which skips the
    // conversion below.
    if (const Str* original = data.bytes.original_str())
        return Value(*original);
    // Reached when the bytes have no string behind them. Content that cannot be read as text
    // becomes a diagnostic and not a partly converted string.
    auto text = data_as_text(data.bytes);
    if (!text)
        return std::unexpected(report_data_error(data, text.error()));
    return Value(Str(*text));
}

SourceResult<Value> repr_call(EngineContext&, Arguments& args)
{
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    return Value(Str(foundations::value_repr(value)));
}

// --- parameter and function records ---

CastSpec any_spec() { return CastSpec::any_value(); }
CastSpec str_spec() { return CastSpec::of_kind(ValueKind::Str); }
CastSpec bytes_spec() { return CastSpec::of_kind(ValueKind::Bytes); }
CastSpec bool_spec() { return CastSpec::of_kind(ValueKind::Bool); }
CastSpec array_spec() { return CastSpec::of_kind(ValueKind::Array); }
CastSpec dict_spec() { return CastSpec::of_kind(ValueKind::Dictionary); }
CastSpec type_spec() { return CastSpec::of_kind(ValueKind::Type); }
CastSpec str_or_bytes_spec() { return cast_info_union(str_spec(), bytes_spec()); }
// The defaults as shown in the parameter records. The call functions do not read them but apply
// their own fallbacks, so a changed default has to be changed in both places.
Value true_default() { return Value(true); }
Value comma_default() { return Value(Str(",")); }
Value array_type_default() { return Value(foundations::Type{&foundations::kind_type(ValueKind::Array)}); }
Value utf8_default() { return Value(Str("utf8")); }

// Used by every format function, and as the first entry of `csv_params`. Parameters taken by
// position set the first and fourth of the five flags; the ones read through `args.named` set only
// the second.
constexpr ParamSpec source_params[] = {
    {"source", "A path to a file or raw bytes.", &foundations::describe_of<DataSource>, nullptr, true, false, false,
     true, false}};
// Shared by the `decode` functions except CBOR, whose record admits bytes alone.
constexpr ParamSpec data_params[] = {
    {"data", "The data to decode.", &str_or_bytes_spec, nullptr, true, false, false, true, false}};
constexpr ParamSpec cbor_data_params[] = {
    {"data", "The data to decode.", &bytes_spec, nullptr, true, false, false, true, false}};

constexpr std::string_view delimiter_docs =
    "The delimiter that separates columns in the CSV file.\nMust be a single ASCII character.";
constexpr std::string_view row_type_docs =
    "How to represent the file's rows.\n\n- If set to `array`, each row is represented as a plain array of strings.\n"
    "- If set to `dictionary`, each row is represented as a dictionary mapping from header keys to strings. This "
    "option only makes sense when a header row is present in the CSV file.";
// `csv_decode_params` picks entries of this array by index, so reordering or inserting here
// changes that function as well.
constexpr ParamSpec csv_params[] = {
    source_params[0],
    {"delimiter", delimiter_docs, &str_spec, &comma_default, false, true, false, false, false},
    {"row-type", row_type_docs, &type_spec, &array_type_default, false, true, false, false, false}};
// Swaps the source for in-memory data and keeps the delimiter and row type records of `csv`.
constexpr ParamSpec csv_decode_params[] = {data_params[0], csv_params[1], csv_params[2]};

constexpr ParamSpec json_encode_params[] = {
    {"value", "Value to be encoded.", &any_spec, nullptr, true, false, false, true, false},
    {"pretty", "Whether to pretty print the JSON with newlines and indentation.", &bool_spec, &true_default, false,
     true, false, false, false}};
// The value record of JSON without `pretty`, for the YAML and CBOR encoders, which have no such
// option.
constexpr ParamSpec value_params[] = {json_encode_params[0]};
constexpr ParamSpec toml_encode_params[] = {
    {"value", "Value to be encoded.\n\nTOML documents are tables. Therefore, only dictionaries are suitable.",
     &dict_spec, nullptr, true, false, false, true, false},
    {"pretty", "Whether to pretty-print the resulting TOML.", &bool_spec, &true_default, false, true, false, false,
     false}};
constexpr ParamSpec read_params[] = {
    {"path", "Path to a file.", &str_spec, nullptr, true, false, false, true, false},
    {"encoding", "The encoding to read the file with.\n\nIf set to `{none}`, this function returns raw bytes.",
     &foundations::describe_of<ReadEncoding>, &utf8_default, false, true, false, false, false}};
constexpr ParamSpec repr_params[] = {
    {"value", "The value whose string representation to produce.", &any_spec, nullptr, true, false, false, true,
     false}};

// Binds the decode form to the same `json_body` as the main function, so both parse and report
// alike. The records that follow do the same for their formats.
const FuncTable json_decode_fn{"decode", "Decode JSON", "Reads structured data from a JSON string/bytes.", {},
                               data_params, &any_spec, &decode_call<json_body>};
const FuncTable yaml_decode_fn{"decode", "Decode YAML", "Reads structured data from a YAML string/bytes.", {},
                               data_params, &any_spec, &decode_call<yaml_body>};
// Declares a dictionary as its result where most other formats declare any value, matching
// `toml_function`.
const FuncTable toml_decode_fn{"decode", "Decode TOML", "Reads structured data from a TOML string/bytes.", {},
                               data_params, &dict_spec, &decode_call<toml_body>};
const FuncTable xml_decode_fn{"decode", "Decode XML", "Reads structured data from an XML string/bytes.", {},
                              data_params, &any_spec, &decode_call<xml_body>};
const FuncTable csv_decode_fn{"decode", "Decode CSV", "Reads structured data from a CSV string/bytes.", {},
                              csv_decode_params, &array_spec, &csv_decode_call};
const FuncTable cbor_decode_fn{"decode", "Decode CBOR", "Reads structured data from CBOR bytes.", {},
                               cbor_data_params, &any_spec, &cbor_decode_call};

const FuncTable json_encode_fn{"encode", "Encode JSON", "Encodes structured data into a JSON string.", {},
                               json_encode_params, &str_spec, &json_encode_call};
const FuncTable yaml_encode_fn{"encode", "Encode YAML", "Encodes structured data into a YAML string.", {},
                               value_params, &str_spec, &yaml_encode_call};
const FuncTable toml_encode_fn{"encode", "Encode TOML", "Encodes structured data into a TOML string.", {},
                               toml_encode_params, &str_spec, &toml_encode_call};
const FuncTable cbor_encode_fn{"encode", "Encode CBOR", "Encode structured data into CBOR bytes.", {},
                               value_params, &bytes_spec, &cbor_encode_call};

// A scope with the deprecated decode and, where given, the encode.
Scope data_scope(const FuncTable& decode, std::string_view message, const FuncTable* encode)
{
    Scope scope = Scope::flagged();
    // The binding is filled in by hand because it has to carry the deprecation; the encoder needs
    // none and goes through `define_func`.
    foundations::Binding binding;
    binding.value = Value(foundations::Func(decode));
    binding.deprecation = foundations::Deprecation{message, removal_version};
    scope.bind(Str(decode.name), std::move(binding));
    // Null for XML and CSV, whose scopes hold only `decode`.
    if (encode)
        scope.define_func(*encode);
    return scope;
}

// Defines an accessor whose scope is built on the first call and then kept for the rest of the
// program. The function records store the accessor's address, so no scope is built while they are
// being initialised.
#define TESSARY_DATA_SCOPE(name, decode, message, encode)       \
    const Scope& name()                                          \
    {                                                            \
        static const Scope scope = data_scope(decode, message, encode); \
        return scope;                                            \
    }

TESSARY_DATA_SCOPE(json_scope, json_decode_fn, "`json.decode` is deprecated, directly pass bytes to `json` instead",
                   &json_encode_fn)
TESSARY_DATA_SCOPE(yaml_scope, yaml_decode_fn, "`yaml.decode` is deprecated, directly pass bytes to `yaml` instead",
                   &yaml_encode_fn)
TESSARY_DATA_SCOPE(toml_scope, toml_decode_fn, "`toml.decode` is deprecated, directly pass bytes to `toml` instead",
                   &toml_encode_fn)
TESSARY_DATA_SCOPE(xml_scope, xml_decode_fn, "`xml.decode` is deprecated, directly pass bytes to `xml` instead",
                   nullptr)
TESSARY_DATA_SCOPE(csv_scope, csv_decode_fn, "`csv.decode` is deprecated, directly pass bytes to `csv` instead",
                   nullptr)
TESSARY_DATA_SCOPE(cbor_scope, cbor_decode_fn, "`cbor.decode` is deprecated, directly pass bytes to `cbor` instead",
                   &cbor_encode_fn)
#undef TESSARY_DATA_SCOPE

CastSpec read_result_spec() { return str_or_bytes_spec(); }

} // namespace

// Has no scope, and its result is declared as string or bytes because `encoding` decides between
// them.
const FuncTable read_function{"read", "Read", "Reads plain text or data from a file.", {}, read_params,
                              &read_result_spec, &read_call};
// The last member is the address of `json_scope`, which is how `json.decode` and `json.encode`
// hang off a function that can itself be called.
const FuncTable json_function{"json", "JSON", "Reads structured data from a JSON file.", {}, source_params,
                              &any_spec, &main_call<json_body>, &json_scope};
const FuncTable yaml_function{"yaml", "YAML", "Reads structured data from a YAML file.", {}, source_params,
                              &any_spec, &main_call<yaml_body>, &yaml_scope};
const FuncTable toml_function{"toml", "TOML", "Reads structured data from a TOML file.", {}, source_params,
                              &dict_spec, &main_call<toml_body>, &toml_scope};
const FuncTable xml_function{"xml", "XML", "Reads structured data from an XML file.", {}, source_params, &any_spec,
                             &main_call<xml_body>, &xml_scope};
// Uses `csv_call` and `csv_params` in place of the shared pair, because of the two extra options.
const FuncTable csv_function{"csv", "CSV", "Reads structured data from a CSV file.", {}, csv_params, &array_spec,
                             &csv_call, &csv_scope};
const FuncTable cbor_function{"cbor", "CBOR", "Reads structured data from a CBOR file.", {}, source_params,
                              &any_spec, &main_call<cbor_body>, &cbor_scope};
// Not bound by `define_loading`, whose list holds only the reading functions.
const FuncTable repr_function{"repr", "Representation", "Returns the string representation of a value.", {},
                              repr_params, &str_spec, &repr_call};

// Adds `read` and the six format functions to the given scope. The `decode` and `encode` forms are
// not added here; they are reached through each function's own scope.
void define_loading(Scope& global)
{
    // Set before the loop so that the definitions made in it fall under this category.
    global.set_category(foundations::Category::DataLoading);
    for (const FuncTable* f : {&read_function, &json_function, &yaml_function, &toml_function, &xml_function,
                               &csv_function, &cbor_function})
        global.define_func(*f);
    // Like every group, the definitions after it start without a category.
    global.set_category(foundations::Category::None);
}

} // namespace tessary::loading
