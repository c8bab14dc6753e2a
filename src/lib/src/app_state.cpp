// app_state.cpp - the guarded getters and setters of the state kept between commands:
// the database pool, the cursor, the open book and the print payload.
#include "folvane/lib/app_state.hpp"

namespace folvane::lib {

std::expected<AppState::PoolPtr, std::string> AppState::pool() const
{
    if (const PoolPtr* pool = m_pool.get())
        return *pool;
    return std::unexpected(std::string(database_not_initialized));
}

CursorState AppState::cursor() const
{
    std::lock_guard lock(m_cursor_mutex);
    return m_cursor;
}

void AppState::set_cursor(CursorState cursor)
{
    std::lock_guard lock(m_cursor_mutex);
    m_cursor = std::move(cursor);
}

std::optional<std::string> AppState::open_book_id() const
{
    std::lock_guard lock(m_open_book_mutex);
    return m_open_book_id;
}

void AppState::set_open_book_id(std::optional<std::string> id)
{
    std::lock_guard lock(m_open_book_mutex);
    m_open_book_id = std::move(id);
}

std::optional<PrintData> AppState::print_data() const
{
    std::lock_guard lock(m_print_mutex);
    return m_print_data;
}

} // namespace folvane::lib
