// svg_resolver.hpp - the one resolver that serves the SVG reader's callbacks (fonts for
// the SVG's text, images nested in it), behind a lock.
//
// Several threads may read SVG images at once; the lock lets one lookup run at a time and
// is held for exactly one lookup. A lookup that fails releases the lock and is an internal
// fault, so no later image finds the resolver unusable. A nested image is only resolved
// under the lock; it is decoded after the lock is released, so a nested SVG can ask the
// same resolver for its own fonts.
#pragma once

#include "tessary/utils/internal_fault.hpp"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace tessary::text {

template <typename Resolver>
class SvgResolver {
public:
    explicit SvgResolver(Resolver resolver) : m_resolver(std::move(resolver)) {}

    // Runs one lookup on the resolver while holding the lock.
    template <typename Lookup>
    decltype(auto) lookup(Lookup&& run)
    {
        std::lock_guard<std::mutex> held(m_lock);
        try {
            return std::forward<Lookup>(run)(m_resolver);
        } catch (const utils::InternalFault&) {
            throw;
        } catch (const std::exception& failure) {
            throw utils::InternalFault(std::string("an SVG resolver lookup failed: ") + failure.what());
        }
    }

    // Resolves a nested image under the lock, then decodes what was found without it.
    template <typename Resolve, typename Decode>
    decltype(auto) nested_image(Resolve&& resolve, Decode&& decode)
    {
        auto found = lookup(std::forward<Resolve>(resolve));
        return std::forward<Decode>(decode)(std::move(found));
    }

private:
    std::mutex m_lock;
    Resolver m_resolver;
};

} // namespace tessary::text
