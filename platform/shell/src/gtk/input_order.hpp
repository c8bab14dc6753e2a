// input_order.hpp - the page takes the writer's keys, shortcuts and clicks in the order
// they were made.
//
// WebKit hands key events to its page one at a time, each once the page has answered
// the one before, while the toolkit's menu accelerators act the moment a key arrives and
// clicks go to the page beside the keys. On a busy machine keys wait in WebKit's queue:
// Ctrl+B then acted on words typed before it, and a click on the outline moved the focus
// before the last keys of a sentence reached the editor, which lost them. So:
//
//   - A key goes to the page first. The window's handler gives each new key to the web
//     view before the toolkit looks for an accelerator, marked (`returned_mark`). A key
//     the page does not take comes back from WebKit with that mark, behind every key
//     typed before it, and only then do the accelerators, the mnemonics and the window's
//     own bindings see it. (The page's editor takes its own formatting, undo and save
//     keys; the menu acts on the others.)
//   - A click waits for the keys before it. When keys went to the page since it last
//     caught up, a barrier key (F35, which nothing types) goes into WebKit's queue behind
//     them, and the click, with every key and pointer event after it, is held until the
//     page reports the barrier; the held events are then given out in their order. A
//     choice from the menu bar waits the same way (after_keys), whether clicked or
//     reached by an accelerator that the page gave back.
//   - A page that does not report (busy beyond reason, reloading, crashed) holds nothing
//     for long: after `max_hold` the held events are given out all the same, and a page
//     that goes away drops them with itself.
//
// Main thread only. The owner ends it while the window and its view are still there
// (their destroy signal at the latest); until then the signal handlers' raw pointer holds.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace platform::shell::gtk {

class InputOrder {
public:
    // The page script that answers the barrier; run at document start in the top frame.
    static std::string page_script();

    // Connects to `window`, its web `view` and the view's content manager.
    InputOrder(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* content);
    ~InputOrder();
    InputOrder(const InputOrder&) = delete;
    InputOrder& operator=(const InputOrder&) = delete;

    // The page went away (a new document, a crash): no input held is for the page to
    // come; the actions held run at once.
    void drop();

    // Runs `action` once the page has taken every key given to it so far, in its turn
    // among the held events; at once when nothing waits. It runs inside this object's
    // work, so it must not end the window there and then (the shell posts a close).
    void after_keys(std::function<void()> action);

    // The mark a key given to the view carries, by which it is known when WebKit gives
    // it back. The X server's events have 0 or 1 there.
    static constexpr gint8 returned_mark = 0x46;
    static constexpr guint max_hold_ms = 5000;

private:
    struct EventFree {
        void operator()(GdkEvent* event) const { gdk_event_free(event); }
    };
    using EventPtr = std::unique_ptr<GdkEvent, EventFree>;
    // An input event, or an action of the window's that waits with them.
    struct Held {
        EventPtr event;
        std::function<void()> action;
    };

    [[nodiscard]] bool holding() const { return m_barrier_out; }
    void give_key(GdkEventKey* event);
    void hold(const GdkEvent* event);
    void send_barrier();
    void caught_up();
    void give_out();
    void stop_timer();

    static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_pointer(GtkWidget*, GdkEvent* event, gpointer self);
    static void on_caught_up(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static gboolean on_timeout(gpointer self);

    GtkWidget* m_window;
    WebKitWebView* m_view;
    WebKitUserContentManager* m_content;
    std::deque<Held> m_held;
    bool m_keys_out = false;     // keys went to the page since it last caught up
    bool m_barrier_out = false;  // a barrier is on its way: events are held
    bool m_replaying = false;    // a held pointer event is being given to the view
    guint m_timer = 0;
};

} // namespace platform::shell::gtk
