// regex.cpp - Oniguruma set up once, patterns compiled and searched.
#include "regex.hpp"

#include <mutex>
#include <vector>

namespace platform::syntax::detail {

namespace {

void initialize_once()
{
    static std::once_flag once;
    std::call_once(once, [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        // A definition comes from the writer's files: a pattern that backtracks without
        // end gives up (no match) instead of holding the compile.
        onig_set_retry_limit_in_match(1'000'000);
        onig_set_retry_limit_in_search(10'000'000);
    });
}

const OnigUChar* bytes(std::string_view s) noexcept { return reinterpret_cast<const OnigUChar*>(s.data()); }

} // namespace

std::expected<Regex, std::string> Regex::compile(std::string_view pattern)
{
    initialize_once();
    Regex out;
    OnigErrorInfo info{};
    const OnigUChar* begin = bytes(pattern);
    const int rc = onig_new(&out.m_regex, begin, begin + pattern.size(), ONIG_OPTION_CAPTURE_GROUP,
                            ONIG_ENCODING_UTF8, ONIG_SYNTAX_RUBY, &info);
    if (rc != ONIG_NORMAL) {
        OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
        onig_error_code_to_str(message, rc, &info);
        out.m_regex = nullptr;
        return std::unexpected(std::string(reinterpret_cast<const char*>(message)));
    }
    return out;
}

Regex::~Regex()
{
    if (m_regex)
        onig_free(m_regex);
}

Regex& Regex::operator=(Regex&& other) noexcept
{
    if (this != &other) {
        if (m_regex)
            onig_free(m_regex);
        m_regex = std::exchange(other.m_regex, nullptr);
    }
    return *this;
}

bool Regex::search(std::string_view text, std::size_t from, MatchRegion& region) const
{
    if (!m_regex || from > text.size())
        return false;
    const OnigUChar* begin = bytes(text);
    const OnigUChar* end = begin + text.size();
    const int rc = onig_search(m_regex, begin, end, begin + from, end, region.raw(), ONIG_OPTION_NONE);
    return rc >= 0;
}

bool has_backrefs(std::string_view pattern) noexcept
{
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '\\')
            continue;
        if (pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
            return true;
        ++i;  // an escaped character, perhaps a backslash
    }
    return false;
}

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
        if (next < '1' || next > '9') {
            out += c;
            out += next;
            continue;
        }
        const auto group = static_cast<std::size_t>(next - '0');
        if (group >= groups.size())
            continue;  // a group that did not take part matches the empty text
        for (const char g : groups[group]) {
            if (!(g >= '0' && g <= '9') && !(g >= 'a' && g <= 'z') && !(g >= 'A' && g <= 'Z') &&
                !(static_cast<unsigned char>(g) >= 0x80) && g != '_')
                out += '\\';
            out += g;
        }
    }
    return out;
}

} // namespace platform::syntax::detail
