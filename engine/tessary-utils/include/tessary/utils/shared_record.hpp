// shared_record.hpp - SharedRecord and SharedRef<T>: counted records whose type only
// their maker knows.
//
// Rc<T> keeps a record of one type that every holder knows. Some records are made far
// from the code that holds them (the payload of a dynamic value, the boxed value of a
// style property, the recipe of a show rule): such a record derives from SharedRecord,
// which carries the count (RefCount, so the overflow rule is the common one) and a
// virtual destructor, and is held through SharedRef<T>, T being the base its holders see.
// A shared record is immutable: handles give const access only.
#pragma once

#include "tessary/utils/ref_count.hpp"

#include <cstdint>
#include <utility>

namespace tessary::utils {

class SharedRecord {
public:
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;

    // --- for handles only ---
    void retain() const noexcept { m_count.retain(); }
    // Gives up one holder; the last one frees the record.
    void release() const noexcept
    {
        if (m_count.release())
            delete this;
    }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_count.load(); }

protected:
    SharedRecord() noexcept = default;
    virtual ~SharedRecord() = default;

private:
    mutable RefCount m_count;
};

template <typename T>
class SharedRef {
public:
    // --- construction ---
    // A new record of type U (T or a type derived from it), held by the result alone.
    template <typename U = T, typename... Args>
    [[nodiscard]] static SharedRef make(Args&&... args)
    {
        SharedRef ref;
        ref.m_record = new U(std::forward<Args>(args)...);  // owned by ref from here on
        return ref;
    }

    SharedRef() noexcept = default;
    SharedRef(const SharedRef& other) noexcept : m_record(other.m_record)
    {
        if (m_record)
            m_record->retain();
    }
    SharedRef(SharedRef&& other) noexcept : m_record(std::exchange(other.m_record, nullptr)) {}
    SharedRef& operator=(SharedRef other) noexcept
    {
        std::swap(m_record, other.m_record);
        return *this;
    }
    ~SharedRef()
    {
        if (m_record)
            m_record->release();
    }

    // --- simple operations ---
    [[nodiscard]] explicit operator bool() const noexcept { return m_record != nullptr; }
    [[nodiscard]] const T& operator*() const noexcept { return *m_record; }
    [[nodiscard]] const T* operator->() const noexcept { return m_record; }
    [[nodiscard]] const T* get() const noexcept { return m_record; }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_record ? m_record->use_count() : 0; }

private:
    const T* m_record = nullptr;
};

} // namespace tessary::utils
