// bibliography_decode.cpp - choosing a bibliography reader and the error to report.
#include "tessary/model/bibliography_decode.hpp"

#include "tessary/foundations/values/bytes.hpp"
#include "tessary/model/bib_yaml_reader.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "bib_text.hpp"

#include <algorithm>

namespace tessary::model {

namespace {

// Turns loaded bytes into a BibLibrary. The file extension picks the reader, and data with no file
// behind it is tried as YAML and then as BibLaTeX. A reader's failure is first made a data error
// and then tied to the loaded source, so it reaches the caller as ordinary diagnostics. The list
// loader runs the same decoding once per source and stops at the first failure.
enum class FileFormat { Yaml, Biblatex, Unknown };

// The part of the file name after its last dot, ASCII-lower-cased; empty without a dot
// or when it is not UTF-8.
std::string file_extension(syntax::FileId id)
{
    std::string_view name = syntax::file_id_path(id).file_name();
    std::size_t dot = name.rfind('.');
    // Only the last dot counts: "refs.old.BIB" gives "bib", and a name ending in a dot gives an
    // empty extension, which format_of treats as unknown.
    if (dot == std::string_view::npos)
        return {};
    std::string_view ext = name.substr(dot + 1);
    // A result from validate_utf8 means the check failed, hence the test without a negation.
    if (foundations::validate_utf8({reinterpret_cast<const std::uint8_t*>(ext.data()), ext.size()}))
        return {};
    return bib_ascii_lower(ext);
}

FileFormat format_of(syntax::FileId id)
{
    std::string ext = file_extension(id);
    if (ext == "yaml" || ext == "yml")
        return FileFormat::Yaml;
    if (ext == "bib")
        return FileFormat::Biblatex;
    return FileFormat::Unknown;
}

diag::Diagnostics yaml_error(const loading::LoadedData& data, const loading::YamlFailure& failure)
{
    return loading::report_data_error(data, loading::yaml_failure_error(data.bytes.view(), failure));
}

diag::Diagnostics biblatex_error(const loading::LoadedData& data, std::span<const BibError> errors)
{
    return loading::report_data_error(data, biblatex_error_to_data_error(errors));
}

// Raw bytes: YAML first; BibLaTeX when it finds at least one entry. Otherwise the error
// of the format the text looks more like: YAML has colons, BibLaTeX opening braces.
diag::SourceResult<BibLibrary> decode_unnamed(const loading::LoadedData& data, std::string_view text)
{
    auto yaml = yaml_bibliography_read(text);
    // A YAML success is final even when the library is empty, as for a document that is just "~".
    if (yaml)
        return std::move(*yaml);
    auto bib = biblatex_read(text);
    // A BibLaTeX parse with no entries proves nothing about the format, so it falls through to the
    // error choice.
    if (bib && !bib->empty())
        return std::move(*bib);
    auto colons = std::count(text.begin(), text.end(), ':');
    auto braces = std::count(text.begin(), text.end(), '{');
    // When BibLaTeX parsed but was empty there is no bib.error() to read, so `bib` is tested first
    // and the YAML error is used. Otherwise the counts decide: two braces and one colon report the
    // BibLaTeX error, and so does a tie.
    if (bib || braces < colons)
        return std::unexpected(yaml_error(data, yaml.error()));
    return std::unexpected(biblatex_error(data, bib.error()));
}

} // namespace

loading::DataError biblatex_error_to_data_error(std::span<const BibError> errors)
{
    constexpr std::string_view what = "failed to parse BibLaTeX";
    if (errors.empty())
        return loading::DataError::make(loading::DataErrorPos::none(), what, "something went wrong");
    // Only the first error is reported, at its own range in the text.
    const BibError& first = errors.front();
    return loading::DataError::make(loading::DataErrorPos::at_range(first.start, first.end), what, first.text);
}

diag::SourceResult<BibLibrary> decode_bibliography_file(const loading::LoadedData& data)
{
    auto text = loading::data_as_text(data.bytes);
    if (!text)
        return std::unexpected(loading::report_data_error(data, text.error()));
    // Guessing is kept for data without a file. A named file is held to its extension, so a .yml
    // file with BibLaTeX inside gets a YAML error.
    if (!data.file)
        return decode_unnamed(data, *text);
    switch (format_of(*data.file)) {
    case FileFormat::Yaml: {
        auto library = yaml_bibliography_read(*text);
        if (!library)
            return std::unexpected(yaml_error(data, library.error()));
        return std::move(*library);
    }
    case FileFormat::Biblatex: {
        auto library = biblatex_read(*text);
        if (!library)
            return std::unexpected(biblatex_error(data, library.error()));
        return std::move(*library);
    }
    case FileFormat::Unknown:
        break;
    }
    return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(
        data.span, "unknown bibliography format (must be .yaml/.yml or .bib)")));
}

diag::SourceResult<std::vector<BibLibrary>> load_bibliography_sources(const foundations::EngineContext& engine,
                                                                      std::span<const BibliographySource> sources)
{
    std::vector<BibLibrary> libraries;
    libraries.reserve(sources.size());
    for (const BibliographySource& source : sources) {
        loading::LoadedData data = TESSARY_TRY(loading::data_source_load(engine, source.source, source.span));
        libraries.push_back(TESSARY_TRY(decode_bibliography_file(data)));
    }
    return libraries;
}

} // namespace tessary::model
