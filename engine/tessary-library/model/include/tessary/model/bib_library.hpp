// bib_library.hpp - BibLibrary: the entries of one bibliography file, in the file's order.
//
// The two readers (BibLaTeX and the YAML bibliography format) build the same model: an
// entry has a key, an entry type and named fields. A field of a BibLaTeX file is always
// text; a YAML field may also be a list (several authors) or a nested group of fields (the
// container an article appears in). Texts are kept as the file gives them, so that the
// citation formatter can read names, dates and page ranges out of them as it needs:
// BibLaTeX texts keep their inner braces, which protect case and group names.
//
// Entries stay in source order and a key may occur twice; the bibliography that merges
// several files is the place that reports repeated keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::model {

struct BibField;

// A field's value: a text, a list of values or a group of named fields.
class BibValue {
public:
    enum class Kind : unsigned char { Text, List, Fields };

    // Constructors.
    BibValue() = default;
    [[nodiscard]] static BibValue text(std::string text);
    [[nodiscard]] static BibValue list(std::vector<BibValue> items);
    [[nodiscard]] static BibValue fields(std::vector<BibField> fields);

    // Simple operations.
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] bool is_text() const noexcept { return m_kind == Kind::Text; }
    // The text of a Text value; empty for the others.
    [[nodiscard]] std::string_view as_text() const noexcept { return m_text; }
    // The items of a List value; empty for the others.
    [[nodiscard]] const std::vector<BibValue>& items() const noexcept { return m_items; }
    // The fields of a Fields value; empty for the others.
    [[nodiscard]] const std::vector<BibField>& field_list() const& noexcept { return m_fields; }
    [[nodiscard]] std::vector<BibField> field_list() && noexcept { return std::move(m_fields); }
    // The field of a Fields value with that name, or null.
    [[nodiscard]] const BibValue* field(std::string_view name) const noexcept;

    friend bool operator==(const BibValue&, const BibValue&);

private:
    Kind m_kind = Kind::Text;
    std::string m_text;
    std::vector<BibValue> m_items;
    std::vector<BibField> m_fields;
};

struct BibField {
    std::string name;  // lower-case for BibLaTeX; as written in YAML
    BibValue value;
    friend bool operator==(const BibField&, const BibField&) = default;
};

struct BibEntry {
    std::string key;         // as written; case matters
    std::string entry_type;  // lower-case: "article", "book", "misc"
    std::vector<BibField> fields;  // in the order written, names unique

    // The field with that name, or null.
    [[nodiscard]] const BibValue* field(std::string_view name) const noexcept;
    friend bool operator==(const BibEntry&, const BibEntry&) = default;
};

// The format a library was read from: it decides how its texts and fields are read.
enum class BibFormat : unsigned char { Biblatex, Yaml };

struct BibLibrary {
    std::vector<BibEntry> entries;  // in source order; keys may repeat
    BibFormat format = BibFormat::Biblatex;
    std::string preamble;           // the BibLaTeX preambles, joined in order

    [[nodiscard]] std::size_t size() const noexcept { return entries.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries.empty(); }
    // The first entry with that key, or null.
    [[nodiscard]] const BibEntry* find(std::string_view key) const noexcept;
    friend bool operator==(const BibLibrary&, const BibLibrary&) = default;
};

} // namespace tessary::model
