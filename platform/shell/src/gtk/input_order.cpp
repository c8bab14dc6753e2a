// input_order.cpp - keys to the page first, clicks behind the keys (input_order.hpp).
#include "input_order.hpp"

#include <cstdio>

namespace platform::shell::gtk {

namespace {

// The injected script, the signal's detail and the handler registration all use this name; if one
// differed, the page's answer would not arrive.
constexpr const char* handler_name = "folvaneInputOrder";

// The barrier as the page sees it: F35 has no name or code there, and no key of a
// keyboard sends it.
constexpr std::string_view barrier_script = R"JS((() => {
  const barrier = (e) => e.key === "Unidentified" && e.code === "Unidentified" && e.keyCode === 0;
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (e) => {
      if (!barrier(e)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (type === "keyup") window.webkit.messageHandlers.@HANDLER@.postMessage("caught up");
    }, true);
  }
})();
)JS";

bool is_key(const GdkEvent* event) { return event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE; }

// GTK sends double and triple presses as events of their own besides the plain ones, so they must
// count here to stay in line with their click.
bool is_button(const GdkEvent* event)
{
    return event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS
        || event->type == GDK_BUTTON_RELEASE;
}

} // namespace

std::string InputOrder::page_script()
{
    std::string script(barrier_script);
    const std::string placeholder = "@HANDLER@";
    // The script must contain the placeholder: replace() throws when find() returns npos. Only the
    // first occurrence is filled in.
    script.replace(script.find(placeholder), placeholder.size(), handler_name);
    return script;
}

InputOrder::InputOrder(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* content)
    : m_window(window)
    , m_view(view)
    , m_content(content)
{
    const auto script_text = page_script();
    const char* allowed[] = {"folvane://localhost/*", nullptr};
    // Added at document start, the script has its capturing listeners on the window before the
    // page's own scripts can add theirs, so the page does not see the barrier.
    WebKitUserScript* script = webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    webkit_user_script_unref(script);
    const std::string detailed = std::string("script-message-received::") + handler_name;
    g_signal_connect(m_content, detailed.c_str(), G_CALLBACK(on_caught_up), this);
    webkit_user_content_manager_register_script_message_handler(m_content, handler_name);

    // Handlers connected here run before the window's default one, so returning TRUE keeps a key
    // from accelerators and the focus widget.
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(on_key), this);
    g_signal_connect(m_window, "key-release-event", G_CALLBACK(on_key), this);
    for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event"})
        g_signal_connect(m_view, signal, G_CALLBACK(on_pointer), this);
}

InputOrder::~InputOrder()
{
    // The timer and the signals hold a bare pointer to this object, so they must end with it. The
    // widgets must still exist at this point.
    stop_timer();
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content, this);
    webkit_user_content_manager_unregister_script_message_handler(m_content, handler_name);
}

void InputOrder::drop()
{
    stop_timer();
    // The queue is emptied and the flags reset before any action runs, so an action that calls
    // back in meets a clean state.
    auto held = std::move(m_held);
    m_held.clear();
    m_keys_out = false;
    m_barrier_out = false;
    // The writer's choices from the menu still count (Quit quits); the page's input does not.
    for (auto& item : held)
        if (!item.event)
            item.action();
}

void InputOrder::stop_timer()
{
    if (m_timer)
        g_source_remove(m_timer);
    m_timer = 0;
}

// GTK's own window handler tries accelerators before the focus widget. Here the view comes first,
// and a shortcut runs only if the key is left over.
void InputOrder::give_key(GdkEventKey* event)
{
    // Marked before it is handed over, so that on_key recognises the key if WebKit sends it round
    // again.
    event->send_event = returned_mark;
    m_keys_out = true;
    if (gtk_window_propagate_key_event(GTK_WINDOW(m_window), event))
        return;
    // The view passed it on without asking its page (a key it was told to forward): what
    // the window would have done with it.
    if (event->type == GDK_KEY_PRESS && gtk_window_activate_key(GTK_WINDOW(m_window), event))
        return;
    gtk_bindings_activate_event(G_OBJECT(m_window), event);
}

// GTK owns the event only during the signal, hence the copy. An entry carries either an event or
// an action; a null event means an action.
void InputOrder::hold(const GdkEvent* event) { m_held.push_back({EventPtr(gdk_event_copy(event)), {}}); }

void InputOrder::after_keys(std::function<void()> action)
{
    if (!holding() && !m_keys_out) {
        action();
        return;
    }
    // If input is already held, the action just joins the end of the queue and no second barrier
    // goes out.
    m_held.push_back({nullptr, std::move(action)});
    if (!holding())
        send_barrier();
}

void InputOrder::send_barrier()
{
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(m_view));
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(m_view)));
    m_barrier_out = true;
    // The barrier covers the keys given so far; a key given after it sets the flag again.
    m_keys_out = false;
    // This overwrites the timer's id, so no earlier timer may be running; caught_up and on_timeout
    // both clear it before give_out.
    m_timer = g_timeout_add(max_hold_ms, on_timeout, this);
    for (const auto type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        EventPtr barrier(gdk_event_new(type));
        // Freeing an event drops a reference to its window, so the event needs one of its own.
        barrier->key.window = surface ? GDK_WINDOW(g_object_ref(surface)) : nullptr;
        barrier->key.send_event = returned_mark;
        barrier->key.time = gtk_get_current_event_time();
        barrier->key.keyval = GDK_KEY_F35;
        if (seat)
            gdk_event_set_device(barrier.get(), gdk_seat_get_keyboard(seat));
        gtk_widget_event(GTK_WIDGET(m_view), barrier.get());
    }
}

void InputOrder::caught_up()
{
    // An answer can still come after the timeout or drop() ended the wait.
    if (!m_barrier_out)
        return;
    stop_timer();
    m_barrier_out = false;
    give_out();
}

// The held events in their order, until one of them must wait for keys given before it.
void InputOrder::give_out()
{
    // With key A, a click and key B held, A is given, the click returns to the front and a barrier
    // goes out. The next answer releases the click, then B.
    while (!m_held.empty() && !m_barrier_out) {
        Held held = std::move(m_held.front());
        m_held.pop_front();
        if (!held.event) {
            if (m_keys_out) {
                m_held.push_front(std::move(held));
                send_barrier();
                return;
            }
            held.action();
            continue;
        }
        EventPtr event = std::move(held.event);
        if (is_key(event.get())) {
            // Focus is checked now, not when the key was held, because a click replayed before it
            // may have moved it.
            if (gtk_window_get_focus(GTK_WINDOW(m_window)) == GTK_WIDGET(m_view))
                give_key(&event->key);
            else
                gtk_main_do_event(event.get());
            continue;
        }
        if (is_button(event.get()) && m_keys_out) {
            m_held.push_front({std::move(event), {}});
            send_barrier();
            return;
        }
        // The replay emits the signals on_pointer listens to; the flag stops it from holding the
        // event again.
        m_replaying = true;
        gtk_widget_event(GTK_WIDGET(m_view), event.get());
        m_replaying = false;
    }
}

gboolean InputOrder::on_key(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<InputOrder*>(data);
    // A key the page did not take, back from WebKit: the toolkit's own handling runs, and
    // the view, which knows the key, passes it on instead of asking its page again.
    if (event->send_event == returned_mark)
        return FALSE;
    // This comes after the mark check, or a returned key would be queued and given to the page
    // twice.
    if (self->holding()) {
        self->hold(reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (gtk_window_get_focus(GTK_WINDOW(self->m_window)) != GTK_WIDGET(self->m_view))
        return FALSE;
    self->give_key(event);
    return TRUE;
}

gboolean InputOrder::on_pointer(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto* self = static_cast<InputOrder*>(data);
    if (self->m_replaying)
        return FALSE;
    // Motion is held too, so it cannot overtake a waiting click. Otherwise motion passes, and only
    // a button with keys still out starts a hold.
    if (self->holding()) {
        self->hold(event);
        return TRUE;
    }
    if (!is_button(event) || !self->m_keys_out)
        return FALSE;
    self->hold(event);
    self->send_barrier();
    return TRUE;
}

void InputOrder::on_caught_up(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data)
{
    static_cast<InputOrder*>(data)->caught_up();
}

gboolean InputOrder::on_timeout(gpointer data)
{
    auto* self = static_cast<InputOrder*>(data);
    // Cleared before give_out, which may start a new timer; the return value removes only this
    // one.
    self->m_timer = 0;
    std::fprintf(stderr, "shell: the page did not take its keys within %u ms; the input held for it goes on\n",
                 max_hold_ms);
    self->m_barrier_out = false;
    self->m_keys_out = false;
    self->give_out();
    return G_SOURCE_REMOVE;
}

} // namespace platform::shell::gtk
