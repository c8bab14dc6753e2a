/*
 * Reads the update service's JSON answer into an UpdateManifest, or returns the first problem
 * found as a text. Fields are looked up and checked for their type before the value is taken, so a
 * wrong type becomes an error text and not an exception from the JSON library. The version is kept
 * both as text and parsed, and the signature is passed on undecoded.
 */
#include "update_manifest.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace platform::shell::updater {

namespace {

using nlohmann::json;

// The two parts form one sentence, as in "the update manifest's url is missing", so `what` has to
// begin with a verb.
std::unexpected<std::string> bad(std::string_view field, std::string_view what)
{
    return std::unexpected(fmt::format("the update manifest's {} {}", field, what));
}

bool is_rfc3339(const std::string& text)
{
    // Static, so the expression is compiled once. It checks the shape of the text, not whether
    // month or hour are in range.
    static const std::regex form(R"(\d{4}-\d{2}-\d{2}[Tt ]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2}))");
    // The length is tested first, which keeps long texts away from the regex matcher.
    return text.size() < 64 && std::regex_match(text, form);
}

// Absent and null count as not given; anything else must be a text.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_text(const json& object, std::string_view field)
{
    auto it = object.find(field);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        return bad(field, "is not a text");
    return it->get<std::string>();
}

} // namespace

std::string_view this_platform()
{
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
    // On another processor the lookup in parse_manifest ends in "have no entry for linux-unknown",
    // unless the manifest has that very key.
    return "linux-unknown";
#endif
}

std::expected<UpdateManifest, std::string> parse_manifest(std::string_view body, std::string_view platform)
{
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // tests.
    json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::unexpected(std::string("the update manifest is not a JSON object"));

    UpdateManifest m;
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_string())
        return bad("version", "is missing");
    m.version_text = version->get<std::string>();
    auto parsed = parse_version(m.version_text);
    if (!parsed)
        return bad("version", fmt::format("\"{}\" is not a version number", m.version_text));
    m.version = std::move(*parsed);

    auto date = optional_text(doc, "date");
    if (!date)
        return std::unexpected(date.error());
    // There are two layers here: the outer one is known to hold a result, the inner one is empty
    // when the field was not given.
    if (*date && !is_rfc3339(**date))
        return bad("date", "is not a date and time");
    m.date = std::move(*date);
    auto notes = optional_text(doc, "notes");
    if (!notes)
        return std::unexpected(notes.error());
    m.notes = std::move(*notes);

    auto platforms = doc.find("platforms");
    if (platforms == doc.end() || !platforms->is_object())
        return bad("platforms", "are missing");
    auto entry = platforms->find(platform);
    if (entry == platforms->end() || !entry->is_object())
        return bad("platforms", fmt::format("have no entry for {}", platform));
    auto url = entry->find("url");
    if (url == entry->end() || !url->is_string())
        return bad("url", "is missing");
    m.url = url->get<std::string>();
    if (!m.url.starts_with("https://") || m.url.size() <= 8)
        return bad("url", "is not an https address");
    auto signature = entry->find("signature");
    // The type test must come before get_ref, which throws when the value is not a string.
    if (signature == entry->end() || !signature->is_string() || signature->get_ref<const std::string&>().empty())
        return bad("signature", "is missing");
    m.signature = signature->get<std::string>();
    return m;
}

} // namespace platform::shell::updater
