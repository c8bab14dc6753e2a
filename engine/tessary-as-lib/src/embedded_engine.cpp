// embedded_engine.cpp - the engine builder, static files and given fonts.
#include "tessary/as_lib/embedded_engine.hpp"

#include "tessary/as_lib/routine_table.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/text/font_face.hpp"

namespace tessary::as_lib {

namespace {

// Assembles an embedded engine from a main source, file providers and fonts. A builder starts with
// the main source's provider; the add functions take it by value, append one provider and hand it
// back, and build_engine finally moves its parts into the engine. Provider order is lookup order,
// so the main source is asked first. The font book and the slots must stay parallel, with entry i
// of the book describing slot i, so the merge steps in build_engine extend both together.
EmbedError path_error(const syntax::PathError& error)
{
    diag::HintedString hinted{utils::SharedText(error.message())};
    for (const auto& hint : error.hints())
        hinted.push_hint(utils::SharedText(hint));
    return EmbedError::hinted_string(std::move(hinted));
}

} // namespace

std::expected<syntax::Source, EmbedError> main_source_new(std::string text)
{
    return project_source_new("main.tsr", std::move(text));
}

std::expected<syntax::Source, EmbedError> project_source_new(std::string_view path, std::string text)
{
    auto id = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
    if (!id) {
        // No place to report at: the source is what would hold it.
        return std::unexpected(EmbedError::source(
            diag::diagnostics_of_one(diag::diagnostic_error(syntax::Span::detached(), id.error().message()))));
    }
    return syntax::source_new(*id, std::move(text));
}

syntax::Source main_source_after(const syntax::Source& before, std::string text)
{
    return syntax::Source::make_after(before, std::move(text));
}

std::expected<EngineBuilder, EmbedError> new_engine_builder(std::string_view markup)
{
    auto source = main_source_new(std::string(markup));
    if (!source)
        return std::unexpected(std::move(source.error()));
    return new_engine_builder(std::move(*source));
}

EngineBuilder new_engine_builder(syntax::Source main)
{
    // The id is read first, because the next line moves main into its provider.
    EngineBuilder builder{.main = main.id()};
    builder.providers.push_back(std::make_unique<MainSourceProvider>(std::move(main)));
    return builder;
}

// Adds files to a map the caller owns. It stops at the first path that gives no id and returns
// that error, with the files before it already in the map.
std::expected<void, EmbedError> collect_static_files(std::span<const StaticFile> files, StaticFileMap& map)
{
    for (const StaticFile& file : files) {
        auto id = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(file.path));
        if (!id)
            return std::unexpected(path_error(id.error()));
        // A later file with the same id replaces the earlier one; a plain insert would keep the
        // first.
        map.insert_or_assign(id->raw(), foundations::Bytes::copy_of(file.bytes));
    }
    return {};
}

EngineBuilder add_static_file_provider(EngineBuilder builder, StaticFileMap map)
{
    builder.providers.push_back(std::make_unique<StaticFileProvider>(std::move(map)));
    return builder;
}

EngineBuilder add_file_provider(EngineBuilder builder, std::unique_ptr<FileProvider> provider)
{
    builder.providers.push_back(std::move(provider));
    return builder;
}

namespace {

// Every face of the data that parses, in index order, appended to `fonts`.
void collect_font_faces(const foundations::Bytes& data, std::vector<text::Font>& fonts)
{
    // count_in refuses a collection count whose offsets do not fit the data, so a claim
    // of 0xFFFFFFFF faces costs nothing.
    const std::uint32_t count = text::FontFace::count_in(data.view());
    // A face that does not load is skipped and the loop goes on. If face 1 of three fails, faces 0
    // and 2 are appended next to each other, so a position in the result is not a face index.
    for (std::uint32_t index = 0; index < count; ++index) {
        if (auto font = text::Font::load(data, index))
            fonts.push_back(std::move(*font));
    }
}

} // namespace

std::vector<text::Font> collect_fonts(std::span<const std::span<const std::uint8_t>> buffers)
{
    std::vector<text::Font> fonts;
    for (const auto buffer : buffers)
        collect_font_faces(foundations::Bytes::copy_of(buffer), fonts);
    return fonts;
}

std::vector<text::Font> collect_fonts(std::vector<std::vector<std::uint8_t>> files)
{
    std::vector<text::Font> fonts;
    // The list was taken by value, so each buffer can be moved out of it here.
    for (auto& file : files)
        collect_font_faces(foundations::Bytes::from_vector(std::move(file)), fonts);
    return fonts;
}

// Returns one library for the whole process. The function-local static is built on the first call,
// and threads that arrive meanwhile wait for it.
const foundations::StandardLibrary& embedded_library()
{
    // Built as the program needs it: from the process's routine table, without features
    // or inputs.
    static const foundations::StandardLibrary library =
        library::build_global_module(library::library_builder_new(as_lib::routine_table()));
    return library;
}

EmbeddedEngine build_engine(EngineBuilder builder)
{
    text::FontIndex book;
    std::vector<kit::LazyFont> slots;
    if (builder.fonts) {
        for (text::Font& font : *builder.fonts) {
            // The description must be taken before the next line moves the font into its slot.
            book.push(font.description());
            slots.push_back(kit::LazyFont::given(std::move(font)));
        }
    }
    // With no slots yet, the listed book and slots are moved in whole, since their indices already
    // match. Otherwise they are appended entry by entry: after two given fonts, listed entry 0
    // becomes index 2 in both the book and the slots. The two listed parts must have equal length,
    // or later entries would no longer line up.
    if (builder.font_slots && slots.empty()) {
        book = std::move(builder.font_slots->book);
        slots = std::move(builder.font_slots->slots);
    } else if (builder.font_slots) {
        const text::FontIndex& listed = builder.font_slots->book;
        for (std::uint32_t i = 0; i < listed.descriptions().size(); ++i)
            book.push_from(listed, text::FontId{i});
        for (kit::LazyFont& slot : builder.font_slots->slots)
            slots.push_back(std::move(slot));
    }
    // Searched fonts are added last, so the indices of given and listed fonts do not depend on
    // what the search finds.
    if (builder.font_search) {
        kit::FontDatabase database;
        kit::FontSearch search =
            kit::search_fonts(database, builder.font_search->folders, builder.font_search->include_system);
        // The result is moved in whole only when neither other font source was set. An empty list
        // of given fonts takes the append path, which ends in the same order.
        if (slots.empty() && !builder.fonts && !builder.font_slots) {
            book = std::move(search.book);
            slots = std::move(search.slots);
        } else {
            for (std::uint32_t i = 0; i < search.book.descriptions().size(); ++i)
                book.push_from(search.book, text::FontId{i});
            for (kit::LazyFont& slot : search.slots)
                slots.push_back(std::move(slot));
        }
    }
    return EmbeddedEngine(builder.eviction_age, embedded_library(), std::move(book), std::move(builder.providers),
                          std::move(slots), builder.main);
}

} // namespace tessary::as_lib
