// load.cpp - the drawing module, loaded on the first drawing and kept for the process.
//
// The module's file is the one the build made (its path is given at compile time), never
// one found through the library search path or the working folder.
#include "drawing_module.hpp"

#include <dlfcn.h>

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
        void* handle = ::dlopen(FOLVANE_DRAWING_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            module.error = std::string("the drawing module cannot be loaded: ") + (why ? why : FOLVANE_DRAWING_MODULE);
            return module;
        }
        using EntriesFn = const DrawingEntries* (*)();
        auto entries_fn = reinterpret_cast<EntriesFn>(::dlsym(handle, drawing_entries_symbol));
        const DrawingEntries* entries = entries_fn ? entries_fn() : nullptr;
        if (entries == nullptr || entries->size != sizeof(DrawingEntries)) {
            module.error = std::string("the drawing module is not the one this program was built with: ") +
                           FOLVANE_DRAWING_MODULE;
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
