// source.hpp - Source: one Tessary source file with its id, text, syntax tree and lines.
//
// A source is built once and never changes; a changed file is a new source under the
// same id. Copies share one record (an atomic count), so passing sources between threads
// is cheap. The text lives only in the line table.
//
// The text is taken as given: the file access that reads sources refuses bytes that are
// not UTF-8 ("file is not valid utf-8") before a source is built, and in any other text
// each ill-formed byte is read as one U+FFFD by the lexer and the line table alike.
#pragma once

#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/line_table.hpp"
#include "tessary/syntax/node.hpp"
#include "tessary/syntax/parser.hpp"
#include "tessary/utils/rc.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::syntax {

// A 128-bit hash; zero means "not computed yet".
struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Hash128&, const Hash128&) = default;
};

class Source {
public:
    // Parses the text as markup and numbers the tree for the id.
    [[nodiscard]] static Source make(FileId id, std::string text);
    // The source of the text that replaces `before`'s, under its id: the stretches of the
    // tree that the two texts share keep their numbers (SyntaxNode::number_spans_after),
    // so that what was computed of them is found again, and only the stretch around the
    // edit is parsed again (reparse). The tree is the one make() gives.
    [[nodiscard]] static Source make_after(const Source& before, std::string text);

    [[nodiscard]] FileId id() const noexcept { return m_record->id; }
    [[nodiscard]] std::string_view text() const noexcept { return m_record->lines.text(); }
    [[nodiscard]] const SyntaxNode& root() const noexcept { return m_record->root; }
    [[nodiscard]] const LineTable& lines() const noexcept { return m_record->lines; }
    [[nodiscard]] bool shares_record_with(const Source& other) const noexcept
    {
        return m_record.get() == other.m_record.get();
    }

    // The cached hashes of the root node and of the line table, filled by the code that
    // hashes sources. The two halves are published together by a flag written last.
    [[nodiscard]] std::optional<Hash128> cached_root_hash() const noexcept { return load(m_record->root_hash); }
    void cache_root_hash(Hash128 hash) const noexcept { store(m_record->root_hash, hash); }
    [[nodiscard]] std::optional<Hash128> cached_lines_hash() const noexcept { return load(m_record->lines_hash); }
    void cache_lines_hash(Hash128 hash) const noexcept { store(m_record->lines_hash, hash); }

private:
    struct HashSlot {
        std::atomic<std::uint64_t> high{0};
        std::atomic<std::uint64_t> low{0};
        std::atomic<bool> ready{false};
    };
    struct Record {
        Record(FileId id, SyntaxNode root, LineTable lines, std::vector<TopLevelPoint> points)
            : id(id), root(std::move(root)), lines(std::move(lines)), points(std::move(points))
        {
        }
        FileId id;
        SyntaxNode root;
        LineTable lines;
        std::vector<TopLevelPoint> points;  // of the root's parse, for the next edit's
        mutable HashSlot root_hash;
        mutable HashSlot lines_hash;
    };
    // Parses and numbers the text: afresh, or after the source it replaces.
    [[nodiscard]] static Source parsed(FileId id, std::string text, const Source* before);
    static std::optional<Hash128> load(const HashSlot& slot) noexcept;
    static void store(HashSlot& slot, Hash128 hash) noexcept;

    explicit Source(utils::Rc<Record> record) noexcept : m_record(std::move(record)) {}
    utils::Rc<Record> m_record;
};

[[nodiscard]] inline Source source_new(FileId id, std::string text) { return Source::make(id, std::move(text)); }

// A span for a byte range of the source. A range that the span encoding can hold gives
// a range span. A larger one (past 8 MiB) falls back to the span of the innermost node
// that covers it, so the span still points into this file at the right node.
[[nodiscard]] Span source_range_span(const Source& source, std::size_t start, std::size_t end);

} // namespace tessary::syntax
