// regex.cpp - Oniguruma set up once, patterns compiled and searched.
#include "regex.hpp"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace platform::syntax::detail {

namespace {

// The library's functions and the two tables the patterns name, from a private handle.
struct Oniguruma {
    int (*initialize)(OnigEncoding encodings[], int n) = nullptr;
    int (*set_retry_limit_in_match)(unsigned long n) = nullptr;
    int (*set_retry_limit_in_search)(unsigned long n) = nullptr;
    int (*compile)(OnigRegex*, const OnigUChar*, const OnigUChar*, OnigOptionType, OnigEncoding, OnigSyntaxType*,
                   OnigErrorInfo*) = nullptr;
    int (*error_text)(OnigUChar* out, int code, ...) = nullptr;
    void (*free)(OnigRegex) = nullptr;
    int (*search)(OnigRegex, const OnigUChar*, const OnigUChar*, const OnigUChar*, const OnigUChar*, OnigRegion*,
                  OnigOptionType) = nullptr;
    OnigRegion* (*region_new)() = nullptr;
    void (*region_free)(OnigRegion*, int free_self) = nullptr;
    OnigEncoding utf8 = nullptr;
    OnigSyntaxType* ruby = nullptr;
    std::string failure;  // why the library could not be opened; empty when it was
};

// T is deduced from the table member being filled, so that member's declared type must agree with
// the library's own: the cast hides a mismatch. For the two data symbols, the address dlsym gives
// is itself the pointer to keep.
template <class T>
bool resolve_symbol(void* handle, const char* name, T& out)
{
    out = reinterpret_cast<T>(dlsym(handle, name));
    return out != nullptr;
}

// The table is filled by the initializer of a local static, so it runs once and threads that
// arrive meanwhile wait for it. A failure is kept the same way: later calls see the same text and
// do not try to open the library again.
const Oniguruma& oniguruma()
{
    static const Oniguruma api = [] {
        Oniguruma a;
        // RTLD_LOCAL is what keeps the library's names out of the process's symbol lookup. The
        // handle is not closed, since the table's pointers lead into the library.
        void* handle = dlopen("libonig.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror clears the message it returns, so it is called once and the result kept.
            const char* why = dlerror();
            a.failure = std::string("cannot open Oniguruma (libonig.so.5, Debian package libonig5): ") +
                        (why ? why : "unknown error");
            return a;
        }
        const bool all = resolve_symbol(handle, "onig_initialize", a.initialize) &&
                         resolve_symbol(handle, "onig_set_retry_limit_in_match", a.set_retry_limit_in_match) &&
                         resolve_symbol(handle, "onig_set_retry_limit_in_search", a.set_retry_limit_in_search) &&
                         resolve_symbol(handle, "onig_new", a.compile) &&
                         resolve_symbol(handle, "onig_error_code_to_str", a.error_text) &&
                         resolve_symbol(handle, "onig_free", a.free) && resolve_symbol(handle, "onig_search", a.search) &&
                         resolve_symbol(handle, "onig_region_new", a.region_new) &&
                         resolve_symbol(handle, "onig_region_free", a.region_free) &&
                         resolve_symbol(handle, "OnigEncodingUTF8", a.utf8) && resolve_symbol(handle, "OnigSyntaxRuby", a.ruby);
        if (!all) {
            // Drops the pointers found so far, so that a table with a failure text also has a null
            // region_new, which MatchRegion tests.
            a = Oniguruma{};
            a.failure = "cannot use Oniguruma (libonig.so.5): a function is missing";
            return a;
        }
        OnigEncoding encodings[] = {a.utf8};
        a.initialize(encodings, 1);
        // A definition comes from the writer's files: a pattern that backtracks without
        // end gives up (no match) instead of holding the compile.
        a.set_retry_limit_in_match(1'000'000);
        // The limit above counts for an attempt at one start position, this one for the sum over a
        // whole search. Running into either gives a negative code, which Regex::search reports as
        // no match.
        a.set_retry_limit_in_search(10'000'000);
        return a;
    }();
    return api;
}

const OnigUChar* bytes(std::string_view s) noexcept { return reinterpret_cast<const OnigUChar*>(s.data()); }

} // namespace

// Without the library the region stays null; groups() is then 0 and Regex::search returns false
// before touching it.
MatchRegion::MatchRegion()
    : m_region(oniguruma().region_new ? oniguruma().region_new() : nullptr)
{
}

MatchRegion::~MatchRegion()
{
    // The 1 asks for the region struct itself to be freed along with its offset arrays.
    if (m_region)
        oniguruma().region_free(m_region, 1);
}

std::expected<Regex, std::string> Regex::compile(std::string_view pattern)
{
    const Oniguruma& api = oniguruma();
    // Has to come before any call through the table, whose function pointers are null after a
    // failure.
    if (!api.failure.empty())
        return std::unexpected(api.failure);
    Regex out;
    OnigErrorInfo info{};
    const OnigUChar* begin = bytes(pattern);
    // ONIG_OPTION_CAPTURE_GROUP keeps plain groups capturing beside named ones, which Ruby syntax
    // would otherwise stop. In (?<q>a)(b) the second group keeps number 2, so captures and back
    // references by number stay right.
    const int rc = api.compile(&out.m_regex, begin, begin + pattern.size(), ONIG_OPTION_CAPTURE_GROUP, api.utf8,
                               api.ruby, &info);
    if (rc != ONIG_NORMAL) {
        OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
        api.error_text(message, rc, &info);
        // Leaves the destructor of `out` nothing to free after a failed compile.
        out.m_regex = nullptr;
        return std::unexpected(std::string(reinterpret_cast<const char*>(message)));
    }
    return out;
}

Regex::~Regex()
{
    if (m_regex)
        oniguruma().free(m_regex);
}

Regex& Regex::operator=(Regex&& other) noexcept
{
    // Assigning a regex to itself must not free the pattern it is to keep.
    if (this != &other) {
        if (m_regex)
            oniguruma().free(m_regex);
        m_regex = std::exchange(other.m_regex, nullptr);
    }
    return *this;
}

bool Regex::search(std::string_view text, std::size_t from, MatchRegion& region) const
{
    // A default-constructed Regex matches nothing. `from` may equal the size, so a pattern such as
    // $ can still match, empty, at the end of the text.
    if (!m_regex || !region.raw() || from > text.size())
        return false;
    const OnigUChar* begin = bytes(text);
    const OnigUChar* end = begin + text.size();
    // The text is passed from its beginning, with the start position apart: look-behind and ^ then
    // see what precedes `from`, and the region's offsets count from the start of `text`. The
    // result is the match position, or negative for a mismatch or an error.
    const int rc = oniguruma().search(m_regex, begin, end, begin + from, end, region.raw(), ONIG_OPTION_NONE);
    return rc >= 0;
}

bool has_backrefs(std::string_view pattern) noexcept
{
    // Looks at pairs, so a lone backslash at the end is ignored. For two backslashes followed by
    // 1, the pair is skipped as a whole and the digit does not count as a reference.
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '\\')
            continue;
        if (pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
            return true;
        ++i;  // an escaped character, perhaps a backslash
    }
    return false;
}

// groups[0] is the whole match, so \1 reads groups[1]. With the groups "<<A.B" and "A.B", the
// pattern ^\1$ becomes ^A\.B$: the dot is escaped and matches only a dot.
std::string substitute_backrefs(std::string_view pattern, const std::vector<std::string>& groups)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '\\' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char next = pattern[++i];
        // Other escapes are copied as a pair, so that the second half of an escaped backslash is
        // not taken for the start of a reference.
        if (next < '1' || next > '9') {
            out += c;
            out += next;
            continue;
        }
        const auto group = static_cast<std::size_t>(next - '0');
        if (group >= groups.size())
            continue;  // a group that did not take part matches the empty text
        for (const char g : groups[group]) {
            // Letters and digits stay bare because a backslash could give them a meaning, as in \d
            // or \b. Bytes from 0x80 up are parts of UTF-8 characters, which a backslash in
            // between would break.
            if (!(g >= '0' && g <= '9') && !(g >= 'a' && g <= 'z') && !(g >= 'A' && g <= 'Z') &&
                !(static_cast<unsigned char>(g) >= 0x80) && g != '_')
                out += '\\';
            out += g;
        }
    }
    return out;
}

} // namespace platform::syntax::detail
