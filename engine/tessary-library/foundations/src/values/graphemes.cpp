// graphemes.cpp - cluster boundaries through the Unicode library's break iterator.
#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace tessary::foundations {

namespace {

// A cluster iterator over one text; one rule set per thread, since loading it is slow.
class ClusterCursor {
public:
    // Points the thread's one iterator at this text. A second cursor made on the same thread would
    // retarget that iterator, so use one cursor at a time, and keep the text's bytes alive as long
    // as the cursor.
    explicit ClusterCursor(std::string_view text)
    {
        thread_local std::unique_ptr<icu::BreakIterator> shared = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (!it || U_FAILURE(status))
                throw utils::InternalFault("the grapheme break rules are missing");
            return it;
        }();
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
        shared->setText(m_text, status);
        m_iterator = shared.get();
    }
    // A copy would close the same UText twice.
    ClusterCursor(const ClusterCursor&) = delete;
    ClusterCursor& operator=(const ClusterCursor&) = delete;
    ~ClusterCursor() { utext_close(m_text); }

    icu::BreakIterator& operator*() noexcept { return *m_iterator; }

private:
    UText* m_text = nullptr;
    // Borrowed from the thread's shared iterator; only m_text is owned and closed here.
    icu::BreakIterator* m_iterator = nullptr;
};

} // namespace

// Byte offsets, from 0 up to the text size. An "e" with a two-byte combining accent, followed by
// "x", gives {0, 3, 4}; empty text gives just {0}.
std::vector<std::size_t> grapheme_boundaries(std::string_view text)
{
    std::vector<std::size_t> out{0};
    if (text.empty())
        return out;
    ClusterCursor cursor(text);
    for (std::int32_t at = (*cursor).next(); at != icu::BreakIterator::DONE; at = (*cursor).next())
        out.push_back(static_cast<std::size_t>(at));
    if (out.back() != text.size())
        out.push_back(text.size());
    return out;
}

std::size_t first_grapheme_end(std::string_view text)
{
    if (text.empty())
        return 0;
    ClusterCursor cursor(text);
    // The first boundary strictly after offset 0, which is the end of the first cluster.
    std::int32_t at = (*cursor).following(0);
    return at == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(at);
}

std::size_t last_grapheme_start(std::string_view text)
{
    if (text.empty())
        return 0;
    ClusterCursor cursor(text);
    std::int32_t at = (*cursor).preceding(static_cast<std::int32_t>(text.size()));
    return at == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(at);
}

bool is_one_grapheme(std::string_view text)
{
    // One cluster leaves exactly its start and end. Empty text has a single offset and so is not a
    // grapheme.
    return grapheme_boundaries(text).size() == 2;
}

// Counts the byte at `at` plus the continuation bytes (10xxxxxx) behind it, without validating the
// sequence.
std::size_t code_point_length(std::string_view text, std::size_t at) noexcept
{
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xc0) == 0x80)
        ++n;
    return n;
}

// The end of the text and anything past it count as boundaries.
bool is_char_boundary(std::string_view text, std::size_t at) noexcept
{
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80;
}

} // namespace tessary::foundations
