// selector_hash.cpp - the structural hash of a selector, consistent with selector_eq.
//
// Each selector feeds its kind's number and then its own fields; nested selectors follow
// in order from a work list (pre-order, lists prefixed by their length), so the walk is
// flat however deep the selector nests.
#include "tessary/foundations/selectors/selector.hpp"

#include "tessary/foundations/values/hash.hpp"

#include <vector>

namespace tessary::foundations {

void selector_hash(platform::memo::SipHasher& h, const Selector& selector)
{
    std::vector<const Selector*> pending{&selector};
    while (!pending.empty()) {
        const Selector& s = *pending.back();
        pending.pop_back();
        h.write_u8(static_cast<std::uint8_t>(s.kind()));
        switch (s.kind()) {
        case Selector::Kind::Elem:
            h.write_u64(element_identity(s.element()));
            h.write_u8(s.filter() ? 1 : 0);
            if (s.filter()) {
                h.write_u64(s.filter()->size());
                for (std::size_t i = 0; i < s.filter()->size(); ++i) {
                    h.write_u8((*s.filter())[i].field);
                    value_hash(h, (*s.filter())[i].value);
                }
            }
            break;
        case Selector::Kind::Location:
            h.write_u64(s.location_value().low);
            h.write_u64(s.location_value().high);
            break;
        case Selector::Kind::Label: h.write_u64(s.label_value().name.raw()); break;
        case Selector::Kind::Regex: h.write_str(s.regex_value().pattern()); break;
        case Selector::Kind::Can:
            h.write_u64(s.capability().low);
            h.write_u64(s.capability().high);
            break;
        case Selector::Kind::Or:
        case Selector::Kind::And:
            h.write_u64(s.list().size());
            for (std::size_t i = s.list().size(); i-- > 0;)
                pending.push_back(&s.list()[i]);
            break;
        case Selector::Kind::Before:
        case Selector::Kind::After:
            // The flag goes first so that both inner selectors can follow from the list.
            h.write_u8(s.inclusive() ? 1 : 0);
            pending.push_back(&s.bound());
            pending.push_back(&s.inner());
            break;
        }
    }
}

} // namespace tessary::foundations
