#include "folvane/commands/security/lockout.hpp"

namespace folvane::commands::security {

namespace {

// The caller holds the state's mutex.
std::uint64_t seconds_left_locked(lib::LockoutState& state, LockoutClock::time_point now)
{
    if (!state.locked_until)
        return 0;
    if (now >= *state.locked_until) {
        state.locked_until.reset();
        state.failures = 0;
        return 0;
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(*state.locked_until - now).count());
}

} // namespace

std::uint64_t lockout_seconds_left(lib::LockoutState& state, LockoutClock::time_point now)
{
    std::lock_guard lock(state.mutex);
    return seconds_left_locked(state, now);
}

std::optional<records::UnlockResult> refusal_during_lockout(lib::LockoutState& state, LockoutClock::time_point now)
{
    std::lock_guard lock(state.mutex);
    const auto left = seconds_left_locked(state, now);
    if (!state.locked_until)
        return std::nullopt;
    return records::UnlockResult{false, left, state.failures};
}

records::UnlockResult record_success(lib::LockoutState& state)
{
    std::lock_guard lock(state.mutex);
    state.failures = 0;
    state.locked_until.reset();
    return {true, 0, 0};
}

records::UnlockResult record_failure(lib::LockoutState& state, LockoutClock::time_point now)
{
    std::lock_guard lock(state.mutex);
    if (state.failures < UINT32_MAX)
        ++state.failures;
    if (state.failures >= lockout_after_failures)
        state.locked_until = now + lockout_length;
    return {false, seconds_left_locked(state, LockoutClock::now()), state.failures};
}

std::string lockout_refusal_text(std::uint64_t seconds_left)
{
    const auto shown = seconds_left == 0 ? 1 : seconds_left; // a lockout still runs
    return "Too many failed attempts; try again in " + std::to_string(shown) + (shown == 1 ? " second" : " seconds");
}

std::shared_ptr<lib::LockoutState> BookLockouts::of(const std::string& book_id)
{
    std::lock_guard lock(m_mutex);
    auto& slot = m_books[book_id];
    if (!slot)
        slot = std::make_shared<lib::LockoutState>();
    return slot;
}

} // namespace folvane::commands::security
