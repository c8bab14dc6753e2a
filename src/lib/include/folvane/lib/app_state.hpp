// app_state.hpp - what outlives one command and is kept in neither the database nor files.
//
// Each part has its own guard, taken only to copy or replace the value and never held
// across a wait, a statement or an event emission, and never two at a time. The pool
// slot is filled once and read without a lock.
#pragma once

#include "folvane/lib/set_once.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::sql {
class Pool;
}

namespace folvane::lib {

// The text every database command answers while the database is not ready.
inline constexpr std::string_view database_not_initialized = "database not initialized";

// The editor's last reported cursor.
struct CursorState {
    std::optional<std::string> book_id; // book the cursor is in
    std::optional<std::string> node_id; // section node the cursor is in
    std::uint64_t offset = 0;           // position within the section, as the editor counts
};

struct PrintData {
    std::string content_html;
    std::string title;
    std::string book_title;
};

class AppState {
public:
    using PoolPtr = std::shared_ptr<platform::sql::Pool>;

    // The database pool, or "database not initialized" while the slot is empty.
    [[nodiscard]] std::expected<PoolPtr, std::string> pool() const;
    [[nodiscard]] bool db_ready() const { return m_pool.get() != nullptr; }
    // Fills the slot once; a second pool is refused (false) and dropped.
    bool store_pool(PoolPtr pool) { return m_pool.set(std::move(pool)); }

    [[nodiscard]] CursorState cursor() const;
    void set_cursor(CursorState cursor);

    [[nodiscard]] std::optional<std::string> open_book_id() const;
    void set_open_book_id(std::optional<std::string> id);

    [[nodiscard]] std::optional<PrintData> print_data() const;

private:
    SetOnce<PoolPtr> m_pool;

    mutable std::mutex m_cursor_mutex;
    CursorState m_cursor;

    mutable std::mutex m_open_book_mutex;
    std::optional<std::string> m_open_book_id;

    mutable std::mutex m_print_mutex;
    std::optional<PrintData> m_print_data; // nothing fills it; read as a copy
};

} // namespace folvane::lib
