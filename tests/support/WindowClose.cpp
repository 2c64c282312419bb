// trevalon_windowclose <window id>: asks an X11 window (of the display in DISPLAY) to close by the
// protocol a window manager's close button uses (WM_DELETE_WINDOW), so the program may ask first.
// Exit code 0 when the request was sent.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t InternAtom(xcb_connection_t* iConnection, const char* iName) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(iConnection, xcb_intern_atom(iConnection, 0, std::strlen(iName), iName), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: trevalon_windowclose <window id>\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], &end, 0));
  if (!end || *end) return 2;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = InternAtom(connection, "WM_PROTOCOLS");
  event.data.data32[0] = InternAtom(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&event));
  xcb_generic_error_t* error = xcb_request_check(connection, sent);
  const int result = error ? 1 : 0;
  std::free(error);
  xcb_disconnect(connection);
  return result;
}
