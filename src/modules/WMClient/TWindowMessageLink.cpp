/*
 * Gives the link one lazily opened X connection, shared by sending, searching and reading. Each
 * public method locks the state's mutex for its whole call, and all but the closing ones connect
 * first if needed. Opening a window also starts a thread that blocks on the connection's events
 * and hands client messages to the callback without taking the mutex. Closing therefore raises a
 * flag, sends the own window a message to unblock that thread, joins it and only then destroys the
 * window; the destructor disconnects last.
 */
#include "modules/WMClient/TWindowMessageLink.h"

#include <QByteArray>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

// The longest title compared: a window title is short, and a hostile peer must not make the remote
// read megabytes of property data.
constexpr std::uint32_t kMaxTitleWords = 1024;
// A display whose window tree is deeper than a window manager's frame is not searched further.
constexpr int kSearchDepth = 2;

// xcb hands out replies as malloc'ed blocks that the caller must free, so the smart pointer needs
// free() instead of delete.
template <class T>
struct TFree {
  void operator()(T* iPointer) const { std::free(iPointer); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree<T>>;

}  // namespace

// The methods expect the caller to hold Mutex, except Read, which runs on the reader thread and
// touches just Connection and Stopping. xcb itself allows one connection to be used by several
// threads at once.
struct TWindowMessageLink::TState {
  std::mutex Mutex;
  xcb_connection_t* Connection = nullptr;
  xcb_window_t Root = 0;
  // 0 means that no window is open; Close relies on it to do nothing when called twice or before
  // the first OpenWindow.
  xcb_window_t Window = 0;
  std::thread Reader;
  // Atomic because the reader checks it without holding Mutex.
  std::atomic<bool> Stopping{false};

  // Opens the display on first use; the error code of a connection that failed.
  int Connect() {
    if (Connection) return 0;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, so the error is asked for separately and the
    // object still has to be released. Connection stays null then, and the next call tries again.
    if (const int error = xcb_connection_has_error(connection)) {
      xcb_disconnect(connection);
      return error;
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The iterator starts at screen 0 and the display string names the preferred one: for ":0.1"
    // screenNumber is 1 and the loop takes one step.
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i) xcb_screen_next(&screen);
    Connection = connection;
    Root = screen.data->root;
    return 0;
  }

  // Reads from offset 0 and counts in 4-byte units, so at most 4096 bytes are compared. A window
  // without the property answers with format 0 and yields an empty title.
  QString Title(xcb_window_t iWindow, xcb_atom_t iProperty, xcb_atom_t iType) {
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, iWindow, iProperty, iType, 0, kMaxTitleWords), nullptr));
    if (!reply || reply->format != 8) return {};
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // The X conventions define STRING as Latin-1; the other type passed in is UTF8_STRING.
    return iType == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
  }

  // The 0 passed to xcb_intern_atom makes the display create an unknown name. An error stored in
  // oError belongs to the caller, who frees it.
  xcb_atom_t Atom(const QByteArray& iName, xcb_generic_error_t** oError) {
    const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, std::uint16_t(iName.size()), iName.constData()), oError));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // Searches the children of iParent and, below a window manager's frames, theirs.
  xcb_window_t Find(xcb_window_t iParent, const QString& iTitle, xcb_atom_t iNetName, xcb_atom_t iUtf8,
                    int iDepth) {
    const TReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, iParent), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
      if (children[i] == Window) continue;
      const QString title = iNetName ? Title(children[i], iNetName, iUtf8) : QString();
      // WM_NAME counts only where _NET_WM_NAME is missing or empty, so a window is compared by one
      // title, not by both.
      if ((title.isEmpty() ? Title(children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title) == iTitle)
        return children[i];
    }
    // Descends only after the whole level has failed to match, so a direct child wins over a
    // framed window. The search starts with depth 2 at the root and calls itself with 1, which
    // ends it at the grandchildren.
    if (iDepth > 1)
      for (int i = 0; i < count; ++i)
        if (const xcb_window_t found = Find(children[i], iTitle, iNetName, iUtf8, iDepth - 1)) return found;
    return 0;
  }

  // With an empty event mask the display delivers the event to the client that created iWindow.
  // The request is unchecked: an error for a vanished window comes back as an event of type 0,
  // which Read skips. The unused data words stay zero through the initializer.
  void Send(xcb_window_t iWindow, std::uint32_t iMessage, std::uint32_t iFirst, std::uint32_t iSecond) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = iWindow;
    event.type = iMessage;
    event.data.data32[0] = iFirst;
    event.data.data32[1] = iSecond;
    xcb_send_event(Connection, 0, iWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(Connection);
  }

  void Read(const TOnMessage& iOnMessage) {
    // A null event means that the connection has broken, which ends the thread as well.
    while (xcb_generic_event_t* event = xcb_wait_for_event(Connection)) {
      const TReply<xcb_generic_event_t> owned(event);
      // Tested before the event is looked at, so neither the wake-up message nor anything else
      // read after the flag was set reaches the callback.
      if (Stopping.load()) return;
      // The display sets the top bit on events made by xcb_send_event: a client message, type 33,
      // arrives as 161, and the mask turns it back into 33.
      if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) continue;
      const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (message.format != 32) continue;
      iOnMessage(message.type, std::int32_t(message.data.data32[0]), std::int32_t(message.data.data32[1]));
    }
  }

  void Close() {
    if (!Window) return;
    // Must precede the wake-up, or the reader could take that message for an ordinary one and
    // block again.
    Stopping.store(true);
    // Wakes the reader, which sees the flag and ends.
    Send(Window, XCB_ATOM_NONE, 0, 0);
    if (Reader.joinable()) Reader.join();
    xcb_destroy_window(Connection, Window);
    xcb_flush(Connection);
    Window = 0;
  }
};

TWindowMessageLink::TWindowMessageLink() : fState(std::make_unique<TState>()) {}

TWindowMessageLink::~TWindowMessageLink() {
  std::lock_guard lock(fState->Mutex);
  fState->Close();
  if (fState->Connection) xcb_disconnect(fState->Connection);
}

std::uint32_t TWindowMessageLink::RegisterMessage(const QString& iName, int& oError) {
  std::lock_guard lock(fState->Mutex);
  oError = fState->Connect();
  if (oError) return 0;
  // An empty name is no message: the display would refuse it.
  if (iName.isEmpty()) {
    oError = XCB_VALUE;
    return 0;
  }
  // Stays null when the request succeeds, and freeing null does nothing.
  xcb_generic_error_t* error = nullptr;
  const xcb_atom_t atom = fState->Atom(iName.toUtf8(), &error);
  if (error) oError = error->error_code;
  std::free(error);
  return atom;
}

std::uint32_t TWindowMessageLink::FindWindow(const QString& iTitle, int& oError) {
  std::lock_guard lock(fState->Mutex);
  oError = fState->Connect();
  if (oError) return 0;
  const xcb_atom_t netName = fState->Atom("_NET_WM_NAME", nullptr);
  const xcb_atom_t utf8 = fState->Atom("UTF8_STRING", nullptr);
  return fState->Find(fState->Root, iTitle, netName, utf8, kSearchDepth);
}

std::uint32_t TWindowMessageLink::OpenWindow(TOnMessage iOnMessage, int& oError) {
  std::lock_guard lock(fState->Mutex);
  fState->Close();
  oError = fState->Connect();
  if (oError) return 0;
  const xcb_window_t window = xcb_generate_id(fState->Connection);
  // The checked form lets xcb_request_check wait for the outcome here, instead of the error
  // turning up among the reader's events. An input-only window must have depth and border 0, and
  // its size may not be 0, hence 1 by 1.
  const xcb_void_cookie_t created =
      xcb_create_window_checked(fState->Connection, XCB_COPY_FROM_PARENT, window, fState->Root, 0, 0, 1, 1, 0,
                                XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  if (xcb_generic_error_t* error = xcb_request_check(fState->Connection, created)) {
    oError = error->error_code;
    std::free(error);
    return 0;
  }
  // Set before the thread starts, because an earlier Close leaves Stopping true and the new reader
  // would end at its first event.
  fState->Window = window;
  fState->Stopping.store(false);
  fState->Reader =
      std::thread([state = fState.get(), onMessage = std::move(iOnMessage)] { state->Read(onMessage); });
  return window;
}

void TWindowMessageLink::CloseWindow() {
  std::lock_guard lock(fState->Mutex);
  fState->Close();
}

bool TWindowMessageLink::Post(std::uint32_t iWindow, std::uint32_t iMessage, std::uint32_t iFirst,
                              std::uint32_t iSecond) {
  std::lock_guard lock(fState->Mutex);
  // True tells only that the message went out to the display, not that a window received it.
  if (fState->Connect()) return false;
  fState->Send(iWindow, iMessage, iFirst, iSecond);
  return true;
}
