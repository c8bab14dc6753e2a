// load.cpp - the drawing module, loaded on the first drawing and kept for the process.
//
// The module's file is the one beside the running program (in lib/ next to its folder, as
// the build lays them out), else the one the build made (its path is given at compile
// time): never one found through the library search path or the working folder.
#include "drawing_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace platform::svg {

namespace {

struct LoadedModule {
    const DrawingEntries* entries = nullptr;
    std::string error;
};

const LoadedModule& drawing_module()
{
    static const LoadedModule loaded = [] {
        LoadedModule module;
        const std::filesystem::path built(FOLVANE_DRAWING_MODULE);
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        const std::filesystem::path beside = program.parent_path().parent_path() / "lib" / built.filename();
        const std::filesystem::path& file = !error && std::filesystem::is_regular_file(beside, error) ? beside : built;
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            module.error = "the drawing module cannot be loaded: " + (why ? std::string(why) : file.string());
            return module;
        }
        using EntriesFn = const DrawingEntries* (*)();
        auto entries_fn = reinterpret_cast<EntriesFn>(::dlsym(handle, drawing_entries_symbol));
        const DrawingEntries* entries = entries_fn ? entries_fn() : nullptr;
        if (entries == nullptr || entries->size != sizeof(DrawingEntries)) {
            module.error = "the drawing module is not the one this program was built with: " + file.string();
            return module;
        }
        module.entries = entries;
        return module;
    }();
    return loaded;
}

} // namespace

std::optional<std::string> drawing_module_error()
{
    const LoadedModule& module = drawing_module();
    if (module.entries != nullptr)
        return std::nullopt;
    return module.error;
}

std::expected<RenderedSvg, RenderFailure> render_svg_to_pdf(std::span<const std::uint8_t> svg, const FontSet& fonts,
                                                            bool has_filters, std::uint64_t canvas_budget)
{
    const LoadedModule& module = drawing_module();
    if (module.entries == nullptr)
        return std::unexpected(RenderFailure::Unavailable);
    return module.entries->render_svg_to_pdf(svg, fonts, has_filters, canvas_budget);
}

std::expected<std::string, std::string> pdf_page_to_svg(std::span<const std::uint8_t> pdf, std::uint64_t page)
{
    const LoadedModule& module = drawing_module();
    if (module.entries == nullptr)
        return std::unexpected(module.error);
    return module.entries->pdf_page_to_svg(pdf, page);
}

} // namespace platform::svg
