#include "folvane/assets/embedded_assets.hpp"

#include "asset_record.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace folvane::assets {
namespace {

const AssetRecord* find_record(std::string_view path)
{
    const auto records = generated::records();
    const auto it = std::ranges::lower_bound(records, path, {}, &AssetRecord::path);
    return it != records.end() && it->path == path ? &*it : nullptr;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Length of the valid UTF-8 sequence at `i`, or 0 when the byte starts none.
std::size_t utf8_sequence(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b0 >= 0xc2 && b0 <= 0xdf)
        len = 2;
    else if (b0 >= 0xe0 && b0 <= 0xef) {
        len = 3;
        if (b0 == 0xe0)
            lo = 0xa0; // overlong
        if (b0 == 0xed)
            hi = 0x9f; // surrogates
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        len = 4;
        if (b0 == 0xf0)
            lo = 0x90;
        if (b0 == 0xf4)
            hi = 0x8f; // above U+10FFFF
    } else
        return 0;
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xbf))
            return 0;
    }
    return len;
}

// Invalid sequences become U+FFFD, as the web view's own URL handling does.
std::string repair_utf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (const auto len = utf8_sequence(s, i)) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    return out;
}

std::string normalise_key(std::string_view url_path)
{
    if (!url_path.empty() && url_path.back() == '/')
        url_path.remove_suffix(1);
    const auto decoded = repair_utf8(percent_decode(url_path));
    if (decoded.empty())
        return "/index.html";
    std::string_view rest = decoded;
    if (rest.front() == '/')
        rest.remove_prefix(1);
    std::string key;
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start) {
            key += '/';
            key.append(rest.substr(start, end - start));
        }
        start = end + 1;
    }
    return key.empty() ? "/index.html" : key;
}

} // namespace

std::optional<platform::shell::Asset> EmbeddedAssets::get(std::string_view path) const
{
    const auto* record = find_record(path);
    if (!record)
        return std::nullopt;
    const auto blob = generated::blob();
    if (record->offset + record->compressed_size > blob.size())
        return std::nullopt;
    std::string bytes(record->size, '\0');
    std::size_t decoded = bytes.size();
    const auto status = BrotliDecoderDecompress(record->compressed_size, blob.data() + record->offset, &decoded,
                                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != record->size)
        return std::nullopt;
    return platform::shell::Asset{std::string(record->content_type), std::move(bytes)};
}

std::optional<std::string> EmbeddedAssets::resolve(std::string_view url_path) const
{
    const auto key = normalise_key(url_path);
    for (auto candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")})
        if (find_record(candidate))
            return candidate;
    return std::nullopt;
}

std::vector<std::string> EmbeddedAssets::script_hashes(std::string_view page) const
{
    std::vector<std::string> hashes;
    for (const auto h : generated::global_script_hashes())
        hashes.emplace_back(h);
    const auto pages = generated::page_script_hashes();
    const auto it = std::ranges::lower_bound(pages, page, {}, &PageScriptHashes::page);
    if (it != pages.end() && it->page == page)
        for (const auto h : it->hashes)
            hashes.emplace_back(h);
    return hashes;
}

std::vector<std::string_view> EmbeddedAssets::paths() const
{
    std::vector<std::string_view> out;
    for (const auto& r : generated::records())
        out.push_back(r.path);
    return out;
}

bool EmbeddedAssets::is_page(std::string_view path)
{
    return path.ends_with(".html");
}

std::shared_ptr<const EmbeddedAssets> embedded_assets()
{
    static const auto instance = std::make_shared<const EmbeddedAssets>();
    return instance;
}

std::string policy_with_script_hashes(std::string_view policy, std::span<const std::string> hashes)
{
    if (hashes.empty())
        return std::string(policy);

    struct Directive {
        std::string name;
        std::vector<std::string> sources;
    };
    std::vector<Directive> directives;
    std::size_t start = 0;
    while (start < policy.size()) {
        auto end = policy.find(';', start);
        if (end == std::string_view::npos)
            end = policy.size();
        Directive d;
        const auto text = policy.substr(start, end - start);
        for (std::size_t i = 0; i < text.size();) {
            const auto b = text.find_first_not_of(" \t\r\n", i);
            if (b == std::string_view::npos)
                break;
            const auto e = std::min(text.find_first_of(" \t\r\n", b), text.size());
            auto& slot = d.name.empty() ? d.name : d.sources.emplace_back();
            slot = std::string(text.substr(b, e - b));
            i = e;
        }
        if (!d.name.empty())
            directives.push_back(std::move(d));
        start = end + 1;
    }

    auto script = std::ranges::find(directives, std::string("script-src"), &Directive::name);
    if (script == directives.end()) {
        directives.push_back({"script-src", {}});
        script = std::prev(directives.end());
    }
    auto add = [&](const std::string& source) {
        if (std::ranges::find(script->sources, source) == script->sources.end())
            script->sources.push_back(source);
    };
    add("'self'");
    for (const auto& h : hashes)
        add("'" + h + "'");

    std::string out;
    for (const auto& d : directives) {
        if (!out.empty())
            out += ' ';
        out += d.name;
        for (const auto& s : d.sources)
            out += ' ' + s;
        out += ';';
    }
    return out;
}

std::string EmbeddedAssets::policy_for(std::string_view path, std::string_view policy) const
{
    if (!is_page(path))
        return std::string(policy);
    auto hashes = script_hashes(path);
    return policy_with_script_hashes(policy, hashes);
}

} // namespace folvane::assets
