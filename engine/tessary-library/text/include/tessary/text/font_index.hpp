// font_index.hpp - FontIndex: the font book, one description per available face, and the
// choice of a family's best face for a requested variant.
//
// The world fills the book once before a compilation; afterwards it is only read, so
// layout threads share it without locks.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_variant.hpp"

#include "platform/memo/hash128.hpp"

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::text {

// A face's position in the book: the number of faces added before it.
struct FontId {
    std::uint32_t index = 0;

    friend constexpr auto operator<=>(FontId, FontId) = default;
};

// The code points of a face that the book lists before they are read: most faces of a
// fonts folder are never asked what they cover, and reading a character map is most of
// what describing a face costs. Read by the function given, once, when first asked for
// by any thread (a read that throws is tried again at the next ask).
class FaceCoverageSource {
public:
    explicit FaceCoverageSource(std::function<CodepointRuns()> read) : m_read(std::move(read)) {}
    FaceCoverageSource(const FaceCoverageSource&) = delete;
    FaceCoverageSource& operator=(const FaceCoverageSource&) = delete;

    [[nodiscard]] const CodepointRuns& get() const;
    // The coverage once it has been read; null before.
    [[nodiscard]] const CodepointRuns* read_already() const noexcept
    {
        return m_done.load(std::memory_order_acquire) ? &m_runs : nullptr;
    }

private:
    std::function<CodepointRuns()> m_read;
    mutable std::once_flag m_once;
    mutable CodepointRuns m_runs;          // written once, under m_once
    mutable std::atomic<bool> m_done = false; // set after m_runs is written
};

class FontIndex {
public:
    // Adds one face; its id is the number of faces before it. The family is filed under
    // its full Unicode lower-case form.
    FontId push(FontDescription description);
    // Adds a face whose coverage is read from `coverage` when first asked for; the
    // description's own coverage is not kept. Copies of the book share the source.
    FontId push(FontDescription description, std::shared_ptr<const FaceCoverageSource> coverage);
    // Adds face `id` of `other` as it lists it, sharing a coverage source.
    FontId push_from(const FontIndex& other, FontId id);

    // The faces' family, variant and traits. The coverage here is that of the faces
    // added with theirs; a face added with a coverage source has none here: coverage()
    // gives every face's.
    [[nodiscard]] std::span<const FontDescription> descriptions() const noexcept { return m_descriptions; }
    [[nodiscard]] const FontDescription& description(FontId id) const { return m_descriptions.at(id.index); }
    // The code points face `id` covers, read first if it was added with a source.
    [[nodiscard]] const CodepointRuns& coverage(FontId id) const;
    // The coverage of face `id` when it is known without reading: null for a source
    // not read yet.
    [[nodiscard]] const CodepointRuns* coverage_if_known(FontId id) const;
    // Whether a loaded face's whole description is the one the book lists for `id`: the
    // same family, variant and traits, and the same coverage where the book knows it
    // (a coverage never read has not been answered from).
    [[nodiscard]] bool lists(FontId id, const FontDescription& loaded) const;

    // The faces filed under a lower-case family name (exact bytes), in the order they
    // were added; empty for an unknown name. A family the engine names but that is not
    // packaged ("libertinus serif", "new computer modern math") has the faces of its
    // stand-in while the book holds none of its own (see font_stand_in_for).
    [[nodiscard]] std::span<const FontId> family(std::string_view lower_case_name) const;

    // What the book answers about families, as a hash over the faces in the order they
    // were added (family, variant, traits): a cached result that looked families up is
    // reused only under a book with the same hash.
    [[nodiscard]] platform::memo::Hash128 families_hash() const noexcept { return m_hash; }

    // The lower-case family names, ordered as byte strings (a shorter name first on a
    // common prefix), each with its faces.
    [[nodiscard]] const std::map<std::string, std::vector<FontId>, std::less<>>& families() const noexcept
    {
        return m_families;
    }

private:
    std::vector<FontDescription> m_descriptions;
    // One per face: null for a face added with its coverage.
    std::vector<std::shared_ptr<const FaceCoverageSource>> m_coverage_sources;
    std::map<std::string, std::vector<FontId>, std::less<>> m_families;
    // The faces of stand-in families, filed under the name they stand in for.
    std::map<std::string, std::vector<FontId>, std::less<>> m_stand_ins;
    platform::memo::Hash128 m_hash;
};

// The lower-case family that faces of a stand-in family also serve: Linux Libertine O
// for "libertinus serif", Latin Modern Math for "new computer modern math". None for
// any other family.
[[nodiscard]] std::optional<std::string_view> font_stand_in_for(std::string_view lower_case_family) noexcept;

// The best face of a family for `wanted`, or none when the book has no such family. The
// name must already be lower case (font family values store their names so): a name
// in any other case finds nothing. The best face has the smallest variant distance; on
// a tie the face added first wins.
[[nodiscard]] std::optional<FontId> font_book_select_family(const FontIndex& book, std::string_view lower_case_name,
                                                            const FontVariant& wanted);

} // namespace tessary::text
