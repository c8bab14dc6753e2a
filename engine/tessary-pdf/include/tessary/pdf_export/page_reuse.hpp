// page_reuse.hpp - the recorded drawings of pages, kept between exports in one process.
#pragma once

#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/pdf_export/options.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/pdf/document.hpp"

#include <cstddef>
#include <memory>

namespace tessary::pdf_export {

// What a page's drawing depends on besides the writer's document: its frame, its fill
// and the export's version, standard and tagging.
[[nodiscard]] platform::memo::Hash128 page_reuse_key(const layout::pages::Page& page, const PdfExportOptions& options);

// The recording kept under the key, if any; finding it keeps it another while.
[[nodiscard]] std::shared_ptr<const platform::pdf::PageRecording> recorded_page(const platform::memo::Hash128& key);
// Whether any recording is kept: while none is, none can be found, and an export that
// keeps none of its own needs no keys.
[[nodiscard]] bool page_recordings_kept();
// Keeps the recording under the key (none: nothing), in place of the one kept before.
void keep_recorded_page(const platform::memo::Hash128& key,
                        std::shared_ptr<const platform::pdf::PageRecording> recording);

// Counts a page taken from its recording; how many the exports of this process took.
void count_replayed_page() noexcept;
[[nodiscard]] std::size_t replayed_page_count() noexcept;

} // namespace tessary::pdf_export
