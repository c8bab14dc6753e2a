// page_reuse.cpp - the recorded drawings of pages, kept between exports in one process.
//
// Exports follow one another in one process (the program's window), and after an edit
// most pages are laid out as they were: such a page's drawing is taken from its recording
// rather than drawn again, when what it read of the writer's document reads the same (the
// writer checks that). A recording is found by the page's frame, its fill and the options
// the drawing depends on. Recordings that the last few compilations did not use are
// evicted with the engine's caches.
#include "tessary/pdf_export/page_reuse.hpp"

#include "tessary/layout_types/frame.hpp"
#include "tessary/visualize/stroke.hpp"

#include "platform/memo/keyed_store.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <atomic>
#include <optional>

namespace tessary::pdf_export {

namespace {

platform::memo::KeyedStore<platform::pdf::PageRecording>& page_recordings()
{
    static auto& store = *new platform::memo::KeyedStore<platform::pdf::PageRecording>();
    return store;
}

std::atomic<std::size_t> replayed_pages{0};

} // namespace

platform::memo::Hash128 page_reuse_key(const layout::pages::Page& page, const PdfExportOptions& options)
{
    platform::memo::SipHasher hasher;
    hasher.write_str("pdf page drawing");
    layout::frame_hash(hasher, page.frame);
    const std::optional<visualize::Paint> fill = page.fill.is_auto() ? std::nullopt : page.fill.custom();
    hasher.write_u8(page.fill.is_auto() ? 0 : fill ? 2 : 1);
    if (fill)
        visualize::hash_paint(*fill, hasher);
    hasher.write_u8(static_cast<std::uint8_t>(options.version));
    hasher.write_u8(static_cast<std::uint8_t>(options.validator));
    hasher.write_u8(options.tagged_output ? 1 : 0);
    return hasher.finish128();
}

std::shared_ptr<const platform::pdf::PageRecording> recorded_page(const platform::memo::Hash128& key)
{
    return page_recordings().find(key);
}

bool page_recordings_kept() { return page_recordings().size() != 0; }

void keep_recorded_page(const platform::memo::Hash128& key, std::shared_ptr<const platform::pdf::PageRecording> recording)
{
    if (recording)
        page_recordings().keep(key, std::move(recording));
}

void count_replayed_page() noexcept { replayed_pages.fetch_add(1, std::memory_order_relaxed); }

std::size_t replayed_page_count() noexcept { return replayed_pages.load(std::memory_order_relaxed); }

} // namespace tessary::pdf_export
