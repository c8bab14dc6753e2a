/*
 * Turns strings into 64-bit ids and back. An id takes one of three forms: short text packed into
 * the id itself, a position in the constant list of builtins, or a position in a process-wide
 * table behind a lock. pico_intern tries them in that order, so equal texts get equal ids and the
 * first two forms need no lock. pico_intern_static accepts only those two and throws for other
 * text. pico_resolve reads the form from the id and undoes it.
 */
#include "tessary/utils/pico.hpp"

#include "tessary/utils/immortal.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace tessary::utils {
namespace {

// Sorted by bytes, so that a binary search finds an entry; id = position + 1. Every
// entry is longer than 12 characters or uses a character outside the inline alphabet,
// so no text has two forms.
constexpr std::array<std::string_view, InternedStr::builtin_count> builtins = {
    "accept-charset", "allowfullscreen", "aria-activedescendant", "aria-autocomplete", "aria-colcount",
    "aria-colindex", "aria-controls", "aria-describedby", "aria-disabled", "aria-dropeffect",
    "aria-errormessage", "aria-expanded", "aria-haspopup", "aria-keyshortcuts", "aria-labelledby",
    "aria-multiline", "aria-multiselectable", "aria-orientation", "aria-placeholder", "aria-posinset",
    "aria-readonly", "aria-relevant", "aria-required", "aria-roledescription", "aria-rowcount",
    "aria-rowindex", "aria-selected", "aria-valuemax", "aria-valuemin", "aria-valuenow", "aria-valuetext",
    "autocapitalize", "cjk-latin-spacing", "contenteditable", "discretionary-ligatures", "fetchpriority",
    "formnovalidate", "h5", "h6", "historical-ligatures", "number-clearance", "number-margin",
    "numbering-scope", "onbeforeprint", "onbeforeunload", "onlanguagechange", "onmessageerror",
    "onrejectionhandled", "onunhandledrejection", "page-numbering", "par-line-marker", "popovertarget",
    "popovertargetaction", "referrerpolicy", "shadowrootclonable", "shadowrootcustomelementregistry",
    "shadowrootdelegatesfocus", "shadowrootmode", "shadowrootserializable", "transparentize",
    "writingsuggestions",
};

// Where the list above lives, for the message that asks a developer to extend it.
constexpr std::string_view builtins_file = "engine/tessary-utils/src/pico.cpp";
// Longer fault messages are cut, so that a huge text cannot flood a report.
constexpr std::size_t max_fault_message = 512;

// Codes run from 1 to 31 and so fill five bits. Zero means "not in the alphabet", which also lets
// a zero remainder mark the end of a packed text.
constexpr std::uint64_t code_of(char c) noexcept
{
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint64_t>(c - 'a' + 1);
    if (c == '-')
        return 27;
    if (c >= '1' && c <= '4')
        return static_cast<std::uint64_t>(c - '1' + 28);
    return 0;
}

// The inverse of code_of, for codes 1 to 31 only; zero has no character.
constexpr char char_of(std::uint64_t code) noexcept
{
    if (code <= 26)
        return static_cast<char>('a' + code - 1);
    if (code == 27)
        return '-';
    return static_cast<char>('1' + code - 28);
}

std::optional<InternedStr> try_inline(std::string_view text) noexcept
{
    if (text.size() > InternedStr::inline_max_len)
        return std::nullopt;
    // Empty text leaves just this mark, which resolves to an empty string again.
    std::uint64_t raw = InternedStr::inline_bit;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto code = code_of(text[i]);
        if (code == 0)
            return std::nullopt;
        // The first character takes the lowest five bits: "ab" packs to 1 | 2 << 5 = 65. Twelve
        // characters take 60 bits.
        raw |= code << (5 * i);
    }
    return InternedStr::from_raw(raw);
}

std::optional<InternedStr> try_builtin(std::string_view text) noexcept
{
    // string_view's ordering compares bytes, and a prefix sorts before the longer text.
    auto it = std::lower_bound(builtins.begin(), builtins.end(), text);
    // lower_bound finds the first entry not below the text, which may be a different one: "h7"
    // lands on "historical-ligatures".
    if (it == builtins.end() || *it != text)
        return std::nullopt;
    // Counting from 1 keeps raw value 0 out of use; "accept-charset" gets 1.
    return InternedStr::from_raw(static_cast<std::uint64_t>(it - builtins.begin()) + 1);
}

std::optional<InternedStr> try_static(std::string_view text) noexcept
{
    if (auto id = try_inline(text))
        return id;
    return try_builtin(text);
}

// `lock` guards both containers. Texts are only ever added, so an index in `texts` stays bound to
// its text.
struct Interner {
    std::shared_mutex lock;
    // A deque never moves its elements, so the map's keys and handed-out views stay valid.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::uint64_t> ids;
};

Interner& interner()
{
    // Built on first use; C++ makes that initialisation run once even when threads race for it.
    static Immortal<Interner> instance;
    return instance.get();
}

} // namespace

InternedStr pico_intern(std::string_view text)
{
    if (auto id = try_static(text))
        return *id;
    auto& table = interner();
    // Held exclusively from the search to the insertion; otherwise two threads could both miss the
    // same text and give it two ids.
    std::unique_lock guard(table.lock);
    if (auto it = table.ids.find(text); it != table.ids.end())
        return InternedStr::from_raw(it->second);
    // Taken before the text is appended, so the size is the index the new text will get.
    std::uint64_t raw = InternedStr::first_dynamic + table.texts.size();
    const std::string& stored = table.texts.emplace_back(text);
    // The key must view the stored copy, since the caller's text may be gone after the call.
    table.ids.emplace(std::string_view(stored), raw);
    return InternedStr::from_raw(raw);
}

// Never touches the shared table, so an accepted text has the same id in every run of the same
// build.
InternedStr pico_intern_static(std::string_view text)
{
    if (auto id = try_static(text))
        return *id;
    std::string message = "failed to compile-time intern string \"";
    message += text;
    message += "\". ";
    // The length decides which reason is given: "h7" is short enough but uses a character outside
    // the alphabet.
    message += text.size() <= InternedStr::inline_max_len ? "can only auto-intern the chars 'a'-'z', '1'-'4', and '-'"
                                                          : "the maximum auto-internible string length is 12";
    message += ". you can add an exception to ";
    message += builtins_file;
    message += " to intern longer strings.";
    if (message.size() > max_fault_message)
        message.resize(max_fault_message);
    throw InternalFault(message);
}

ResolvedPico pico_resolve(InternedStr id)
{
    ResolvedPico out;
    if (id.is_inline()) {
        std::uint64_t bits = id.raw() & ~InternedStr::inline_bit;
        // Unpacks from the low end: 65 gives 65 & 31 = 1, 'a', then 65 >> 5 = 2, 'b', then zero
        // ends it.
        while (bits != 0 && out.m_inline_len < InternedStr::inline_max_len) {
            out.m_inline[out.m_inline_len++] = char_of(bits & 31);
            bits >>= 5;
        }
        return out;
    }
    if (id.is_builtin()) {
        out.m_static = builtins[id.raw() - 1];
        return out;
    }
    auto& table = interner();
    // Readers may share the lock, but they need it: appending changes the deque's own bookkeeping
    // even though its elements stay put.
    std::shared_lock guard(table.lock);
    std::uint64_t index = id.raw() - InternedStr::first_dynamic;
    // An id below first_dynamic wraps round to a huge unsigned index, so the bounds test rejects
    // it too.
    if (id.raw() == 0 || index >= table.texts.size())
        throw InternalFault("interned string id " + std::to_string(id.raw()) + " was never handed out");
    out.m_static = table.texts[index];
    return out;
}

std::string to_string(InternedStr id) { return std::string(pico_resolve(id).view()); }

} // namespace tessary::utils
