// dyn_value.hpp - DynValue: values of the registered types without a kind of their own.
//
// Counters, strokes, alignments, regexes and the like travel in one catch-all kind. The
// payload is one shared, immutable record whose class answers the value's own type,
// representation, equality and hash; a copy raises one atomic count.
#pragma once

#include "platform/memo/sip_hasher.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessary::foundations {

struct TypeTable;

class DynPayload {
public:
    virtual ~DynPayload() = default;
    [[nodiscard]] virtual const TypeTable& type() const noexcept = 0;
    [[nodiscard]] virtual std::string repr() const = 0;
    // The engine's own debug text; none where the type's title serves.
    [[nodiscard]] virtual std::optional<std::string> debug() const { return std::nullopt; }
    // Called only with a payload of the same type (the caller compares the types first).
    [[nodiscard]] virtual bool equal(const DynPayload& other) const noexcept = 0;
    // Feeds the contents; the caller has fed the type already.
    virtual void hash(platform::memo::SipHasher& hasher) const = 0;
};

class DynValue {
public:
    explicit DynValue(std::shared_ptr<const DynPayload> payload) noexcept : m_payload(std::move(payload)) {}

    [[nodiscard]] const DynPayload& payload() const noexcept { return *m_payload; }
    [[nodiscard]] const TypeTable& type() const noexcept { return m_payload->type(); }
    // The payload as P, or none when the value is of another type.
    template <typename P>
    [[nodiscard]] const P* downcast() const noexcept
    {
        return dynamic_cast<const P*>(m_payload.get());
    }

    friend bool operator==(const DynValue& a, const DynValue& b) noexcept
    {
        return &a.type() == &b.type() && (a.m_payload == b.m_payload || a.m_payload->equal(*b.m_payload));
    }

private:
    std::shared_ptr<const DynPayload> m_payload;
};

} // namespace tessary::foundations
