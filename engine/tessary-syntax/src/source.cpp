#include "tessary/syntax/source.hpp"

#include "tessary/syntax/parented_node.hpp"
#include "tessary/syntax/parser.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::syntax {

Source Source::make(FileId id, std::string text) { return parsed(id, std::move(text), nullptr); }

Source Source::make_after(const Source& before, std::string text) { return parsed(before.id(), std::move(text), &before); }

Source Source::parsed(FileId id, std::string text, const Source* before)
{
    auto scope = utils::timing_scope_if_enabled("create source");
    // The tree's leaves slice one padded buffer of the text, which the line table keeps
    // too: the given string goes at once, and its memory serves what is made next.
    utils::SharedText shared = utils::SharedText::with_padded_buffer(text);
    std::string().swap(text);
    std::optional<RecordedParse> made;
    if (before)
        made = reparse(before->text(), before->root(), before->m_record->points, shared.view());
    if (!made)
        made = parse_recorded_padded(shared);
    // No text that fits in memory has more nodes than this range holds.
    const NumberingResult numbered =
        before ? made->root.number_spans_after(before->root(), id, Span::full_low, Span::full_high)
               : made->root.number_spans(id, Span::full_low, Span::full_high);
    if (numbered == NumberingResult::Unnumberable)
        throw utils::InternalFault("source tree has more nodes than span numbers");
    auto lines = LineTable::sharing(std::move(shared));
    return Source(utils::Rc<Record>::make(id, std::move(made->root), std::move(lines), std::move(made->points)));
}

std::optional<Hash128> Source::load(const HashSlot& slot) noexcept
{
    if (!slot.ready.load(std::memory_order_acquire))
        return std::nullopt;
    Hash128 hash{slot.high.load(std::memory_order_relaxed), slot.low.load(std::memory_order_relaxed)};
    if (hash == Hash128{})
        return std::nullopt;
    return hash;
}

void Source::store(HashSlot& slot, Hash128 hash) noexcept
{
    // Threads that race here store the same value, so a second store changes nothing.
    slot.high.store(hash.high, std::memory_order_relaxed);
    slot.low.store(hash.low, std::memory_order_relaxed);
    slot.ready.store(true, std::memory_order_release);
}

Span source_range_span(const Source& source, std::size_t start, std::size_t end)
{
    if (start <= end && end <= Span::range_end_max)
        return Span::from_range(source.id(), start, end);
    auto root = parented_root(source.root());
    return parented_covering(root, start, end).node().span();
}

} // namespace tessary::syntax
