// export_presets.cpp - the built-in export presets read from their embedded texts, and
// the commands get_export_presets, export_with_preset and export_chapter.
//
// A preset text that does not read is passed over; a failed export is logged in
// "export_errors.log" before its text goes back to the page.

#include "folvane/commands/export_presets.hpp"

#include "embedded_presets.hpp"

#include "folvane/commands/preset_exports.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/readable_texts.hpp"

namespace folvane::commands::export_presets {

// The texts sit in an array named in the embedded header, and the span only points into it. Its
// order carries through collect_presets to the list get_export_presets sends, and it also decides
// which preset wins when two share an id.
std::span<const std::string_view> builtin_preset_texts() { return embedded::all; }

std::vector<records::ExportPreset> collect_presets(std::span<const std::string_view> texts)
{
    // One reader is applied to each text, and what it rejects leaves no gap or placeholder, so an
    // index in the result need not match the index in `texts`.
    return records::readable_texts(texts, records::read_export_preset);
}

// The texts are parsed again on each call, so every caller gets presets of its own and may move
// out of them.
std::vector<records::ExportPreset> collect_builtin_presets() { return collect_presets(builtin_preset_texts()); }

std::expected<records::ExportPreset, std::string> find_builtin_preset(std::string_view id)
{
    // The search reads the whole collection before comparing, and the first match wins. The vector
    // is a temporary that lives until the loop ends, so moving the match out spares a copy and
    // disturbs no shared state. A preset whose text did not read is reported as unknown, just like
    // a misspelt id.
    for (auto& preset : collect_builtin_presets())
        if (preset.id == id)
            return std::move(preset);
    return std::unexpected("Unknown export preset: " + std::string(id));
}

namespace {

[[nodiscard]] lib::CommandResult get_export_presets(lib::CommandCall&) { return records::value_to_json(collect_builtin_presets()); }

[[nodiscard]] lib::CommandResult export_with_preset(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(output_path, call.arg<std::string>("outputPath"));
    TRY_ARG(format, call.arg<std::string>("format"));
    TRY_ARG(preset_id, call.arg<std::string>("presetId"));
    TRY_ARG(typography, call.arg<std::string>("typography"));
    const PresetExportRequest request{std::move(book_id), std::move(output_path), std::move(format),
                                      std::move(preset_id), std::move(typography)};
    // The request is const and the body takes it by reference, so the format is still whole
    // afterwards for the log key, for example "export_with_preset/pdf".
    auto result = export_with_preset_body(call.app(), call.state(), request);
    if (!result) {
        // The log entry must be written before the return below, which moves the error text out of
        // the result.
        lib::write_export_log(call.app(), "export_with_preset/" + request.format, result.error());
        return std::unexpected(std::move(result.error()));
    }
    return lib::Json(std::move(*result));
}

[[nodiscard]] lib::CommandResult export_chapter(lib::CommandCall& call)
{
    TRY_ARG(chapter_id, call.arg<std::string>("chapterId"));
    TRY_ARG(output_path, call.arg<std::string>("outputPath"));
    TRY_ARG(format, call.arg<std::string>("format"));
    // The preset and the typography may be absent here. They are passed on as empty optionals, and
    // export_chapter_body picks the defaults.
    TRY_ARG(preset_id, call.optional_arg<std::string>("presetId"));
    TRY_ARG(typography, call.optional_arg<std::string>("typography"));
    const ChapterExportRequest request{std::move(chapter_id), std::move(output_path), std::move(format),
                                       std::move(preset_id), std::move(typography)};
    auto result = export_chapter_body(call.app(), call.state(), request);
    if (!result) {
        lib::write_export_log(call.app(), "export_chapter/" + request.format, result.error());
        return std::unexpected(std::move(result.error()));
    }
    // The chapter body yields no path, so success is answered with a default-constructed value,
    // unlike export_with_preset, which returns the path.
    return lib::Json();
}

// The names are what the page calls by. The table has static storage, so the span handed out by
// commands() stays valid for the whole run.
constexpr lib::CommandSpec export_presets_specs[] = {
    {"get_export_presets", lib::RunsOn::Task, get_export_presets},
    {"export_with_preset", lib::RunsOn::Task, export_with_preset},
    {"export_chapter", lib::RunsOn::Task, export_chapter},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return export_presets_specs; }

} // namespace folvane::commands::export_presets
