// bibliography_load.cpp - merging sources, following `crossref` and `xdata`, mapping to items.
#include "tessary/model/bibliography_load.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "tessary/model/bib_csl_item.hpp"
#include "tessary/model/bibliography_decode.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <algorithm>
#include <utility>

namespace tessary::model {

namespace {

// Merges the entries of all sources into one list, lets BibLaTeX entries take fields from their
// parents, and converts each to a citation item. Keys must be unique across the sources, because
// the map from key to list position serves both the duplicate check and the parent lookup.
// Inheritance runs once the list is complete, so a parent may come from a later source than its
// child. The result is immutable, shared, and cached under a hash of the sources.
struct Merged {
    BibEntry entry;
    BibFormat format = BibFormat::Biblatex;
    syntax::Span span = syntax::Span::detached();  // of the source that listed it
};

// Fields that describe the entry itself and are never inherited.
bool is_own_field(std::string_view name)
{
    // A parent's own crossref and xdata need not be passed on: the parent is resolved before its
    // child, so what they point to is already among its fields.
    static constexpr std::string_view own[] = {"crossref", "xdata",   "xref",  "ids",     "entryset",
                                               "label",    "options", "presort", "sortkey", "shorthand"};
    return std::find(std::begin(own), std::end(own), name) != std::end(own);
}

// The name a parent's field takes in a cross-referencing child: a book's title is the
// container of a part of it, a periodical's title the journal of an article.
std::string_view inherited_name(std::string_view child_type, std::string_view field)
{
    // The child's type decides, not the parent's. For a part of a book, the parent's title arrives
    // as "booktitle" and so does not compete with the child's own title.
    if (biblatex_part_of_book(child_type)) {
        if (field == "title")
            return "booktitle";
        if (field == "subtitle")
            return "booksubtitle";
        if (field == "author")
            return "bookauthor";
    }
    if (child_type == "article" || child_type == "suppperiodical") {
        if (field == "title")
            return "journaltitle";
        if (field == "subtitle")
            return "journalsubtitle";
    }
    // Other fields keep their name. The returned view refers either to a literal or to the
    // caller's `field`, so it must be used while that string lives.
    return field;
}

// Copies into the child the parent's fields it does not have yet. The two must be different
// entries, since the child's fields grow while the parent's are being walked; the cycle check in
// resolve_inheritance ensures that.
void inherit(BibEntry& child, const BibEntry& parent, bool renamed)
{
    for (const BibField& field : parent.fields) {
        if (is_own_field(field.name))
            continue;
        std::string_view name = renamed ? inherited_name(child.entry_type, field.name) : field.name;
        // The test uses the name after renaming. An article with its own title still gains
        // "journaltitle" from its parent's title. Fields taken from an earlier parent count as
        // present too, so the first parent wins.
        if (child.field(name))
            continue;
        child.fields.push_back(BibField{std::string(name), field.value});
    }
}

// The keys an `xdata` field names, separated by commas.
std::vector<std::string> key_list(std::string_view text)
{
    std::vector<std::string> keys;
    std::size_t start = 0;
    // `<=` admits a start just past a trailing comma, where the last part is empty and dropped.
    // For "a, b,,c" the result is a, b and c. Only spaces are trimmed, not tabs or line breaks.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            keys.emplace_back(part);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return keys;
}

// The parents of a BibLaTeX entry, xdata first (they fill before the cross reference).
struct Parent {
    // A position in the merged list.
    std::size_t index;
    bool renamed;  // a cross reference, whose fields take their child's names
};

std::vector<Parent> parents_of(const Merged& m, const std::unordered_map<std::string, std::size_t>& index)
{
    std::vector<Parent> parents;
    // Only BibLaTeX entries look for parents, though the parent found may come from a YAML source,
    // as the index covers all of them.
    if (m.format != BibFormat::Biblatex)
        return parents;
    // Keys that match no entry are skipped without an error, here and for crossref.
    if (const BibValue* xdata = m.entry.field("xdata"))
        for (const std::string& key : key_list(xdata->as_text()))
            if (auto it = index.find(key); it != index.end())
                parents.push_back({it->second, false});
    // The whole value is one key, neither split at commas nor trimmed.
    if (const BibValue* crossref = m.entry.field("crossref"))
        if (auto it = index.find(std::string(crossref->as_text())); it != index.end())
            parents.push_back({it->second, true});
    return parents;
}

// Resolves every entry's parents, depth first with an explicit stack so that a long
// chain cannot exhaust the call stack; an entry met again while its own parents are
// being resolved is a cycle.
diag::SourceResult<void> resolve_inheritance(std::vector<Merged>& merged,
                                             const std::unordered_map<std::string, std::size_t>& index)
{
    enum class State : unsigned char { Unvisited, Resolving, Done };
    std::vector<State> state(merged.size(), State::Unvisited);
    std::vector<std::vector<Parent>> parents(merged.size());
    // Parents are looked up before any field is inherited, so the links followed are the ones
    // written in the sources.
    for (std::size_t i = 0; i < merged.size(); ++i)
        parents[i] = parents_of(merged[i], index);

    struct Frame {
        std::size_t entry;
        std::size_t next_parent = 0;
    };
    for (std::size_t root = 0; root < merged.size(); ++root) {
        if (state[root] != State::Unvisited)
            continue;
        std::vector<Frame> stack{{root}};
        state[root] = State::Resolving;
        while (!stack.empty()) {
            // This reference is good only until the push below, which may move the stack's
            // storage; the loop then goes round and fetches it afresh.
            Frame& top = stack.back();
            if (top.next_parent < parents[top.entry].size()) {
                // The counter moves on before the descent, so when the parent is done this frame
                // resumes with its next one.
                std::size_t parent = parents[top.entry][top.next_parent++].index;
                // A parent still being resolved is further down the stack or is this entry itself.
                // If a refers to b and b back to a, starting from a, the error names b, whose link
                // closes the circle.
                if (state[parent] == State::Resolving) {
                    const Merged& m = merged[top.entry];
                    return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(
                        m.span, "failed to parse BibLaTeX (cyclic crossref: " + m.entry.key + ")")));
                }
                if (state[parent] == State::Unvisited) {
                    state[parent] = State::Resolving;
                    stack.push_back({parent});
                }
                continue;
            }
            // Every parent is resolved: take their fields, in order.
            std::size_t entry = top.entry;
            // With c referring to b and b to a, the stack finishes a first, then b takes from a,
            // then c takes from b, including what b got from a.
            for (const Parent& p : parents[entry])
                inherit(merged[entry].entry, merged[p.index].entry, p.renamed);
            // Entries marked done are not visited again, so a parent shared by many children is
            // resolved once.
            state[entry] = State::Done;
            stack.pop_back();
        }
    }
    return {};
}

diag::SourceResult<LoadedBibliographyRef> load_uncached(std::span<const loading::LoadedData> sources,
                                                        platform::memo::Hash128 hash)
{
    std::vector<Merged> merged;
    std::unordered_map<std::string, std::size_t> index;
    // Duplicates are collected across all sources so that one error can name them all. A key that
    // occurs three times is listed twice. The error points at the source holding the first repeat.
    std::vector<std::string> duplicates;
    syntax::Span duplicate_span = syntax::Span::detached();
    for (const loading::LoadedData& data : sources) {
        BibLibrary library = TESSARY_TRY(decode_bibliography_file(data));
        for (BibEntry& entry : library.entries) {
            if (entry.key.empty())
                return std::unexpected(diag::diagnostics_of_one(
                    diag::diagnostic_error(data.span, "bibliography contains entry with empty key")));
            if (index.contains(entry.key)) {
                if (duplicates.empty())
                    duplicate_span = data.span;
                duplicates.push_back(entry.key);
                continue;
            }
            // The key is indexed before the entry is moved away, and the current size is the
            // position the entry is about to take.
            index.emplace(entry.key, merged.size());
            merged.push_back(Merged{std::move(entry), library.format, data.span});
        }
    }
    if (!duplicates.empty()) {
        std::string list;
        for (const std::string& key : duplicates)
            list += (list.empty() ? "" : ", ") + key;
        return std::unexpected(diag::diagnostics_of_one(
            diag::diagnostic_error(duplicate_span, "duplicate bibliography keys: " + list)));
    }
    // Must come after all sources are merged, so that parents in other files are found, and before
    // the conversion, so that items include inherited fields.
    TESSARY_TRY(resolve_inheritance(merged, index));

    std::vector<BibEntry> entries;
    std::vector<platform::csl::Item> items;
    entries.reserve(merged.size());
    items.reserve(merged.size());
    for (Merged& m : merged) {
        // The item is built from the entry before the entry is moved out. Both lists grow in step,
        // so one index serves for either.
        items.push_back(bib_entry_to_csl_item(m.entry, m.format));
        entries.push_back(std::move(m.entry));
    }
    return std::make_shared<const LoadedBibliography>(std::move(entries), std::move(items), hash);
}

} // namespace

LoadedBibliography::LoadedBibliography(std::vector<BibEntry> entries, std::vector<platform::csl::Item> items,
                                       platform::memo::Hash128 hash)
    : m_entries(std::move(entries)), m_items(std::move(items)), m_hash(hash)
{
    // Reads the member and not the parameter, which has been moved from by now. emplace would keep
    // the first of two equal keys, but load_uncached has already rejected duplicates.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].key, i);
}

std::optional<std::size_t> LoadedBibliography::index_of(std::string_view key) const
{
    auto it = m_index.find(std::string(key));
    if (it == m_index.end())
        return std::nullopt;
    return it->second;
}

// Gives a pointer into this object's own list, or null for an unknown key, so it must not outlive
// the bibliography.
const BibEntry* LoadedBibliography::find(std::string_view key) const
{
    auto i = index_of(key);
    return i ? &m_entries[*i] : nullptr;
}

// Identifies the input for the cache. Whatever can change the result or its errors has to be part
// of this hash, otherwise a stale result would be returned. The order of the sources counts as
// well.
platform::memo::Hash128 bibliography_sources_hash(std::span<const loading::LoadedData> sources)
{
    platform::memo::SipHasher h;
    h.write_u64(sources.size());
    for (const loading::LoadedData& data : sources) {
        const platform::memo::Hash128 bytes = data.bytes.hash128();
        h.write_u64(bytes.low);
        h.write_u64(bytes.high);
        // Records whether a path follows, so that data with a file and data without one are
        // written differently.
        h.write_u8(data.file ? 1 : 0);
        if (data.file)
            h.write_str(syntax::file_id_path(*data.file).text());
        // Errors carry the source's span and are cached with the result, so equal bytes loaded
        // from another place in the document need an entry of their own.
        h.write_u64(data.span.raw());
    }
    return h.finish128();
}

diag::SourceResult<LoadedBibliographyRef> bibliography_load(std::span<const loading::LoadedData> sources)
{
    using Result = diag::SourceResult<LoadedBibliographyRef>;
    // Allocated once and never freed, so no destructor runs at exit while other code might still
    // use it. The cached type is the whole Result, so failures are remembered along with
    // successes.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    const platform::memo::Hash128 hash = bibliography_sources_hash(sources);
    return cache.call(hash, [&] { return load_uncached(sources, hash); });
}

} // namespace tessary::model
