// line_segmenter.cpp - the process-wide line segmenters and the Line_Break class lookup.
//
// Notes: each segmenter is a line iterator built once behind a function-local static (the
// language's one-time initialisation: a second thread that needs it meanwhile waits) and
// never changed afterwards. A paragraph walks a clone of it, so threads share nothing
// mutable. The Chinese/Japanese segmenter differs from the default one only in the text it
// walks: U+201C and U+201D are replaced by U+300C and ")" in a UTF-16 copy. Both are single
// units, so the copy's indices are those of the paragraph's map.
//
// Most paragraphs are ASCII letters, digits, spaces and the punctuation of classes IS and
// EX alone. Between those classes the rules break only before a letter or digit that follows
// a space or a character of class EX, and before an IS character that follows a space and
// comes before a digit (the number rule takes " .5" as a number of its own). The walk that
// finds a text plain finds its breaks by that rule, and no iterator is made; the classes
// come from the library's data, and the tests hold the rule to the iterator's breaks. Neither tailoring of the two segmenters
// touches these characters.
#include "tessary/layout/inline/line_segmenter.hpp"

#include "line_iterator_build.hpp"

#include "tessary/diag/internal_error.hpp"

#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace tessary::layout::inline_ {

namespace {

std::atomic<std::size_t> segmenter_builds{0};

using BuiltIterator = std::expected<std::unique_ptr<icu::BreakIterator>, diag::HintedString>;

BuiltIterator counted_build()
{
    segmenter_builds.fetch_add(1, std::memory_order_relaxed);
    return detail::build_line_iterator();
}

const BuiltIterator& segmenter(LineSegmenterKind kind)
{
    // Separate objects, so a document without Chinese or Japanese never builds the second.
    if (kind == LineSegmenterKind::ChineseJapanese) {
        static const BuiltIterator chinese_japanese = counted_build();
        return chinese_japanese;
    }
    static const BuiltIterator default_segmenter = counted_build();
    return default_segmenter;
}

} // namespace

namespace detail {

std::expected<std::unique_ptr<icu::BreakIterator>, diag::HintedString> build_line_iterator(LineIteratorFactory factory)
{
    UErrorCode status = U_ZERO_ERROR;
    // Root rules, strict: class CJ (small kana, U+30FC) behaves as NS, so no break before it.
    std::unique_ptr<icu::BreakIterator> iterator(factory(icu::Locale("und@lb=strict"), status));
    if (!iterator || U_FAILURE(status))
        return std::unexpected(diag::internal_error(std::string("the line segmenter cannot be built (") +
                                                    u_errorName(status) + ")"));
    return iterator;
}

std::size_t line_segmenter_builds() noexcept
{
    return segmenter_builds.load(std::memory_order_relaxed);
}

} // namespace detail

LineSegmenterKind select_line_segmenter(std::optional<text::Lang> lang) noexcept
{
    if (lang && (lang->as_str() == "zh" || lang->as_str() == "ja"))
        return LineSegmenterKind::ChineseJapanese;
    return LineSegmenterKind::Default;
}

namespace {

// The characters a plain text holds, by what the rules between them look at; a break
// follows only those from Space on.
enum class PlainKind : std::uint8_t { Other, Letter, Digit, Infix, Space, Exclamation };

// The kind of each ASCII character, from its Line_Break class.
const std::array<PlainKind, 128>& plain_kinds()
{
    static const std::array<PlainKind, 128> kinds = [] {
        std::array<PlainKind, 128> out{};
        for (char32_t c = 0; c < out.size(); ++c) {
            switch (line_break_class(c)) {
            case LineBreakClass::AL: out[c] = PlainKind::Letter; break;
            case LineBreakClass::NU: out[c] = PlainKind::Digit; break;
            case LineBreakClass::SP: out[c] = PlainKind::Space; break;
            case LineBreakClass::IS: out[c] = PlainKind::Infix; break;
            case LineBreakClass::EX: out[c] = PlainKind::Exclamation; break;
            default: out[c] = PlainKind::Other; break;
            }
        }
        return out;
    }();
    return kinds;
}

// The breaks of a plain text after 0, its end the last (none for an empty text), by the
// rule above; none at all for a text that is not plain.
std::optional<std::vector<std::size_t>> plain_breaks(std::u16string_view units)
{
    const std::array<PlainKind, 128>& kinds = plain_kinds();
    const char16_t* const unit = units.data();
    const std::size_t n = units.size();
    auto kind_of = [&](std::size_t at) { return unit[at] < kinds.size() ? kinds[unit[at]] : PlainKind::Other; };
    std::vector<std::size_t> breaks;
    breaks.reserve(n / 4 + 1);
    PlainKind before = PlainKind::Other;
    for (std::size_t at = 0; at < n; ++at) {
        const PlainKind here = kind_of(at);
        if (here == PlainKind::Other)
            return std::nullopt;
        if (before >= PlainKind::Space) [[unlikely]] {
            if (here == PlainKind::Letter || here == PlainKind::Digit ||
                (here == PlainKind::Infix && before == PlainKind::Space && at + 1 < n &&
                 kind_of(at + 1) == PlainKind::Digit))
                breaks.push_back(at);
        }
        before = here;
    }
    if (n > 0)
        breaks.push_back(n);
    return breaks;
}

} // namespace

struct LineBreakCursor::Impl {
    const Utf16Text* text = nullptr;
    std::u16string reclassified;  // the Chinese/Japanese copy; empty otherwise
    std::unique_ptr<icu::BreakIterator> iterator;  // none for a plain text
    bool started = false;
    // A plain text's breaks after 0 (its units are its bytes), and the next one to give.
    std::vector<std::size_t> plain;
    std::size_t plain_next = 0;

    std::optional<std::size_t> position(std::int32_t at) const
    {
        if (at == icu::BreakIterator::DONE)
            return std::nullopt;
        return text->byte_at(static_cast<std::size_t>(at));
    }

    std::optional<std::size_t> plain_at(std::size_t k)
    {
        plain_next = k + 1;
        if (k >= plain.size()) {
            plain_next = plain.size();
            return std::nullopt;
        }
        return plain[k];
    }
};

std::expected<LineBreakCursor, diag::HintedString> LineBreakCursor::open(LineSegmenterKind kind, const Utf16Text& text)
{
    if (auto breaks = plain_breaks(text.units())) {
        auto impl = std::make_unique<Impl>();
        impl->text = &text;
        impl->plain = std::move(*breaks);
        return LineBreakCursor(std::move(impl));
    }
    const BuiltIterator& built = segmenter(kind);
    if (!built)
        return std::unexpected(built.error());
    auto impl = std::make_unique<Impl>();
    impl->text = &text;
    impl->iterator.reset((*built)->clone());
    if (!impl->iterator)
        return std::unexpected(diag::internal_error("the line segmenter cannot be copied"));
    std::u16string_view units = text.units();
    if (kind == LineSegmenterKind::ChineseJapanese) {
        impl->reclassified.assign(units);
        for (char16_t& unit : impl->reclassified) {
            if (unit == u'\u201C')
                unit = u'\u300C';
            else if (unit == u'\u201D')
                unit = u')';
        }
        units = impl->reclassified;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText view = UTEXT_INITIALIZER;
    utext_openUChars(&view, reinterpret_cast<const UChar*>(units.data()), static_cast<std::int64_t>(units.size()),
                     &status);
    // The iterator keeps its own shallow copy of the view; the units stay with the cursor.
    impl->iterator->setText(&view, status);
    utext_close(&view);
    if (U_FAILURE(status))
        return std::unexpected(diag::internal_error(std::string("the line segmenter rejected a text (") +
                                                    u_errorName(status) + ")"));
    return LineBreakCursor(std::move(impl));
}

LineBreakCursor::LineBreakCursor(std::unique_ptr<Impl> impl) noexcept : m_impl(std::move(impl)) {}
LineBreakCursor::LineBreakCursor(LineBreakCursor&&) noexcept = default;
LineBreakCursor& LineBreakCursor::operator=(LineBreakCursor&&) noexcept = default;
LineBreakCursor::~LineBreakCursor() = default;

std::optional<std::size_t> LineBreakCursor::next()
{
    Impl& impl = *m_impl;
    if (!impl.started) {
        impl.started = true;
        if (!impl.iterator) {
            impl.plain_next = 0;
            return 0;
        }
        return impl.position(impl.iterator->first());
    }
    if (!impl.iterator)
        return impl.plain_at(impl.plain_next);
    return impl.position(impl.iterator->next());
}

std::optional<std::size_t> LineBreakCursor::next_from(std::size_t byte_offset)
{
    Impl& impl = *m_impl;
    impl.started = true;
    const std::size_t unit = impl.text->unit_at(byte_offset);
    if (!impl.iterator) {
        impl.plain_next = 0;
        if (unit == 0)
            return 0;
        // The first break after the unit before: breaks rise, and none is 0.
        const auto after = std::lower_bound(impl.plain.begin(), impl.plain.end(), unit);
        return impl.plain_at(static_cast<std::size_t>(after - impl.plain.begin()));
    }
    if (unit == 0)
        return impl.position(impl.iterator->first());
    return impl.position(impl.iterator->following(static_cast<std::int32_t>(unit - 1)));
}

// Our numbering is the library's; a later library that renumbers fails to build here.
static_assert(static_cast<int>(LineBreakClass::BK) == U_LB_MANDATORY_BREAK);
static_assert(static_cast<int>(LineBreakClass::GL) == U_LB_GLUE);
static_assert(static_cast<int>(LineBreakClass::QU) == U_LB_QUOTATION);
static_assert(static_cast<int>(LineBreakClass::NL) == U_LB_NEXT_LINE);
static_assert(static_cast<int>(LineBreakClass::WJ) == U_LB_WORD_JOINER);
static_assert(static_cast<int>(LineBreakClass::CP) == U_LB_CLOSE_PARENTHESIS);
static_assert(static_cast<int>(LineBreakClass::CJ) == U_LB_CONDITIONAL_JAPANESE_STARTER);
static_assert(static_cast<int>(LineBreakClass::ZWJ) == U_LB_ZWJ);

namespace {

LineBreakClass library_line_break_class(char32_t c) noexcept
{
    const int value = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK);
    if (value < 0 || value > static_cast<int>(LineBreakClass::ZWJ))
        return LineBreakClass::XX;
    return static_cast<LineBreakClass>(value);
}

} // namespace

LineBreakClass line_break_class(char32_t c) noexcept
{
    // The ASCII classes are looked up once: most characters asked about are ASCII.
    static const std::array<LineBreakClass, 128> ascii = [] {
        std::array<LineBreakClass, 128> out{};
        for (char32_t a = 0; a < out.size(); ++a)
            out[a] = library_line_break_class(a);
        return out;
    }();
    return c < ascii.size() ? ascii[c] : library_line_break_class(c);
}

} // namespace tessary::layout::inline_
