/*
 * Looks files up in the generated tables and decompresses them, and merges script hashes into a
 * page's policy. A path is found by binary search, then its Brotli stream is unpacked into a new
 * string on each call. For a policy, the global hashes and the page's own are gathered, the policy
 * text is split into directives, and the result is written out again. Both lookups rely on the
 * generated arrays being sorted, one by path and the other by page. The class has no data members,
 * so its one shared instance carries no state between calls.
 */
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
    // For an absent path, lower_bound stops at the next greater record or at the end, so the path
    // must also compare equal.
    return it != records.end() && it->path() == path ? &*it : nullptr;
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
    // Goes in as the room in the buffer and comes back as the bytes written. A stream shorter than
    // the recorded size still decodes with success, so the size is compared as well.
    std::size_t decoded = bytes.size();
    const auto status = BrotliDecoderDecompress(record->compressed_size, blob.data() + record->offset, &decoded,
                                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != record->size)
        return std::nullopt;
    return platform::shell::Asset{std::string(record->content_type()), std::move(bytes)};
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
        out.push_back(r.path());
    return out;
}

bool EmbeddedAssets::is_page(std::string_view path)
{
    return path.ends_with(".html");
}

std::shared_ptr<const EmbeddedAssets> embedded_assets()
{
    // Built on the first call; the language makes this initialisation run once even when threads
    // race for it.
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
        // The last directive may lack its semicolon; it then runs to the end of the text, and the
        // new start ends the loop.
        if (end == std::string_view::npos)
            end = policy.size();
        Directive d;
        const auto text = policy.substr(start, end - start);
        for (std::size_t i = 0; i < text.size();) {
            const auto b = text.find_first_not_of(" \t\r\n", i);
            if (b == std::string_view::npos)
                break;
            const auto e = std::min(text.find_first_of(" \t\r\n", b), text.size());
            // The first word becomes the name, each later one a new source.
            auto& slot = d.name.empty() ? d.name : d.sources.emplace_back();
            slot = std::string(text.substr(b, e - b));
            i = e;
        }
        // Empty pieces, as between the semicolons of ";;", leave no directive behind.
        if (!d.name.empty())
            directives.push_back(std::move(d));
        start = end + 1;
    }

    auto script = std::ranges::find(directives, std::string("script-src"), &Directive::name);
    if (script == directives.end()) {
        directives.push_back({"script-src", {}});
        // push_back may move the elements and invalidate iterators, so the new directive is
        // located afresh. The lambda below uses this iterator, so the list must not grow after
        // this point.
        script = std::prev(directives.end());
    }
    auto add = [&](const std::string& source) {
        if (std::ranges::find(script->sources, source) == script->sources.end())
            script->sources.push_back(source);
    };
    add("'self'");
    // The hashes are stored bare; the quotes the policy syntax wants are added here, before the
    // comparison with the sources already present.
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
    // Returned untouched, without the rewriting of blanks that merging brings.
    if (!is_page(path))
        return std::string(policy);
    auto hashes = script_hashes(path);
    return policy_with_script_hashes(policy, hashes);
}

} // namespace folvane::assets
