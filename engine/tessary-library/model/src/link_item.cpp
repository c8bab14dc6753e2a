// link_item.cpp - hashing and debug text of link frame items.
#include "tessary/model/link_item.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <bit>
#include <cstdio>

namespace tessary::layout {

namespace {
void write_length(platform::memo::SipHasher& hasher, AbsLength length)
{
    const double raw = length.to_raw();
    hasher.write_u64(std::bit_cast<std::uint64_t>(raw == 0.0 ? 0.0 : raw));
}
} // namespace

void FrameItemPayload<LinkItem>::hash(platform::memo::SipHasher& hasher, const LinkItem& link)
{
    // The kind goes in ahead of its data, so a position and a location made of similar numbers do
    // not feed the hasher alike.
    hasher.write_u8(static_cast<std::uint8_t>(link.dest.value.index()));
    if (const auto* url = std::get_if<foundations::Str>(&link.dest.value)) {
        hasher.write_str(url->view());
    } else if (const auto* position = std::get_if<introspection::Position>(&link.dest.value)) {
        hasher.write_u64(position->page);
        write_length(hasher, position->point.x);
        write_length(hasher, position->point.y);
    } else {
        const auto& location = std::get<foundations::Location>(link.dest.value);
        hasher.write_u64(location.low);
        hasher.write_u64(location.high);
    }
    write_length(hasher, link.size.x);
    write_length(hasher, link.size.y);
}

void FrameItemPayload<LinkItem>::debug(std::string& out, const LinkItem& link)
{
    out += "Link(";
    if (const auto* url = std::get_if<foundations::Str>(&link.dest.value)) {
        out += url->view();
    } else if (const auto* position = std::get_if<introspection::Position>(&link.dest.value)) {
        out += "page " + std::to_string(position->page) + " at Point(" + abs_length_debug(position->point.x) + ", " +
               abs_length_debug(position->point.y) + ")";
    } else {
        const auto& location = std::get<foundations::Location>(link.dest.value);
        // Two 64-bit halves of 16 hex digits each, high half first, plus the closing null make 33.
        char hex[33];
        std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(location.high),
                      static_cast<unsigned long long>(location.low));
        out += hex;
    }
    out += ", " + size_debug(link.size) + ")";
}

} // namespace tessary::layout
