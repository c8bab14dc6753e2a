// window_plugin.hpp - the "window" plugin: what a page may ask of its own window.
#pragma once

#include "platform/shell/shell.hpp"

namespace platform::shell {

// set_fullscreen {value: true or false} -> null: puts the calling window into full
// screen or back out of it. A value that is not true or false is refused.
class WindowPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "window"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

} // namespace platform::shell
