/*
 * Plays the window that a client program talks to, as an X client of its own over XCB. The
 * constructor connects, creates and maps the titled window and sets fWindow last, so that it stays
 * 0 when the connection fails. Next then takes client messages from the same connection, and Post
 * sends them to other windows.
 */
#include "TFakeConsoleWindow.h"

#include <QByteArray>

#include <cstdlib>

#include <poll.h>
#include <xcb/xcb.h>

namespace {
// In milliseconds, for each single wait in Next.
constexpr int kHangGuardMs = 60000;
}

TFakeConsoleWindow::TFakeConsoleWindow(const QString& iDisplay, const QString& iTitle) {
  fConnection = xcb_connect(iDisplay.toUtf8().constData(), nullptr);
  // xcb_connect returns an object even on failure, which still has to be released; the destructor
  // does that.
  if (xcb_connection_has_error(fConnection)) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
  const xcb_window_t window = xcb_generate_id(fConnection);
  xcb_create_window(fConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  const QByteArray title = iTitle.toUtf8();
  xcb_change_property(fConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      std::uint32_t(title.size()), title.constData());
  xcb_map_window(fConnection, window);
  // The round trip makes the window known to every other client before the test goes on.
  std::free(xcb_get_input_focus_reply(fConnection, xcb_get_input_focus(fConnection), nullptr));
  fWindow = window;
}

TFakeConsoleWindow::~TFakeConsoleWindow() {
  xcb_disconnect(fConnection);
}

std::uint32_t TFakeConsoleWindow::Atom(const QString& iName) {
  const QByteArray name = iName.toUtf8();
  // The 0 asks the server to create a missing atom, so either side may be the first to use a name.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      fConnection, xcb_intern_atom(fConnection, 0, std::uint16_t(name.size()), name.constData()), nullptr);
  // 0 is the atom "none" and stands for a failed request.
  const std::uint32_t atom = reply ? reply->atom : 0;
  std::free(reply);
  return atom;
}

std::optional<TFakeConsoleWindow::TMessage> TFakeConsoleWindow::Next() {
  for (;;) {
    xcb_generic_event_t* event = xcb_poll_for_event(fConnection);
    if (!event) {
      if (xcb_connection_has_error(fConnection)) return std::nullopt;
      // Reached only with an empty event queue, so the wait for the socket does not overlook an
      // event already read.
      pollfd descriptor{xcb_get_file_descriptor(fConnection), POLLIN, 0};
      if (poll(&descriptor, 1, kHangGuardMs) <= 0) return std::nullopt;
      continue;
    }
    std::optional<TMessage> message;
    // The server sets the top bit on events sent by a client: a posted client message (33) arrives
    // as 161, and 161 & 0x7F is 33 again.
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
      const auto& client = *reinterpret_cast<const xcb_client_message_event_t*>(event);
      message = TMessage{client.type, client.data.data32[0], client.data.data32[1]};
    }
    // The message holds copies of the numbers, so the event can go before it is returned.
    std::free(event);
    if (message) return message;
  }
}

void TFakeConsoleWindow::Post(std::uint32_t iWindow, TMessage iMessage) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = iWindow;
  event.type = iMessage.Type;
  event.data.data32[0] = iMessage.First;
  event.data.data32[1] = iMessage.Second;
  // With an empty event mask the server delivers the event to the client that created the window.
  xcb_send_event(fConnection, 0, iWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // XCB buffers requests; without the flush the message could stay in this process.
  xcb_flush(fConnection);
}
