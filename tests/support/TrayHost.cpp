// trevalon_trayhost: a system tray on the display in DISPLAY, for the tests under a virtual X server,
// where no desktop runs one. It owns the selection "_NET_SYSTEM_TRAY_S<screen>", tells the clients so
// (MANAGER on the root window) and docks every icon that asks (SYSTEM_TRAY_REQUEST_DOCK) into its own
// window at the bottom left of the screen, side by side.
// The display has no window manager either, so it also does a window manager's part in minimizing: a
// window whose client asks to be iconified (WM_CHANGE_STATE, as "xdotool windowminimize" sends) is
// unmapped and marked Iconic in WM_STATE; a window mapped again is marked Normal, one withdrawn (hidden
// by its program) loses the mark.
// Prints "ready <tray window>" once it owns the selection, "docked <icon window>" per icon,
// "iconified <window>" per minimized window and "withdrawn <window>" per hidden one, each on a line of
// its own (window IDs in decimal); serves until it is ended.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kTrayOpcodeRequestDock = 0;
constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kNormalState = 1;
constexpr int kIconSize = 24;
constexpr int kTrayHeight = 32;
constexpr int kTrayWidth = 8 * (kIconSize + 4);

xcb_atom_t InternAtom(xcb_connection_t* iConnection, const std::string& iName) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      iConnection, xcb_intern_atom(iConnection, 0, std::uint16_t(iName.size()), iName.c_str()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

void Say(const char* iWhat, xcb_window_t iWindow) {
  std::printf("%s %u\n", iWhat, unsigned(iWindow));
  std::fflush(stdout);
}

void SetWMState(xcb_connection_t* iConnection, xcb_window_t iWindow, xcb_atom_t iWMState, std::uint32_t iState) {
  const std::uint32_t value[] = {iState, XCB_WINDOW_NONE};
  xcb_change_property(iConnection, XCB_PROP_MODE_REPLACE, iWindow, iWMState, iWMState, 32, 2, value);
}

}  // namespace

int main() {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    std::fputs("trevalon_trayhost: cannot open the display\n", stderr);
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_screen_t& screen = *screens.data;
  const xcb_window_t root = screen.root;
  const xcb_atom_t selection = InternAtom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
  const xcb_atom_t manager = InternAtom(connection, "MANAGER");
  const xcb_atom_t opcode = InternAtom(connection, "_NET_SYSTEM_TRAY_OPCODE");
  const xcb_atom_t orientation = InternAtom(connection, "_NET_SYSTEM_TRAY_ORIENTATION");
  const xcb_atom_t changeState = InternAtom(connection, "WM_CHANGE_STATE");
  const xcb_atom_t wmState = InternAtom(connection, "WM_STATE");

  const xcb_window_t tray = xcb_generate_id(connection);
  const std::uint32_t values[] = {screen.white_pixel, 1,
                                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, tray, root, 0, std::int16_t(screen.height_in_pixels - kTrayHeight),
                    kTrayWidth, kTrayHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const char name[] = "Trevalon test tray";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, tray, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof(name) - 1, name);
  const std::uint32_t horizontal = 0;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, tray, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
  xcb_map_window(connection, tray);
  // Client messages for the root window (minimizing) and the maps of top-level windows.
  const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);

  xcb_set_selection_owner(connection, tray, selection, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = owner && owner->owner == tray;
  std::free(owner);
  if (!owned) {
    std::fputs("trevalon_trayhost: another tray owns the display\n", stderr);
    return 1;
  }
  xcb_client_message_event_t announcement{};
  announcement.response_type = XCB_CLIENT_MESSAGE;
  announcement.format = 32;
  announcement.window = root;
  announcement.type = manager;
  announcement.data.data32[0] = XCB_CURRENT_TIME;
  announcement.data.data32[1] = selection;
  announcement.data.data32[2] = tray;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announcement));
  xcb_flush(connection);
  Say("ready", tray);

  int docked = 0;
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    switch (event->response_type & 0x7F) {
      case XCB_CLIENT_MESSAGE: {
        const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message.type == opcode && message.data.data32[1] == kTrayOpcodeRequestDock) {
          const xcb_window_t icon = message.data.data32[2];
          const std::uint32_t place[] = {std::uint32_t(4 + (docked % 8) * (kIconSize + 4)), 4, kIconSize, kIconSize};
          ++docked;
          xcb_reparent_window(connection, icon, tray, std::int16_t(place[0]), std::int16_t(place[1]));
          xcb_configure_window(connection, icon,
                               XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                               place);
          xcb_map_window(connection, icon);
          xcb_flush(connection);
          Say("docked", icon);
        } else if (message.type == changeState && message.data.data32[0] == kIconicState) {
          xcb_unmap_window(connection, message.window);
          SetWMState(connection, message.window, wmState, kIconicState);
          xcb_flush(connection);
          Say("iconified", message.window);
        }
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        // A client withdraws a window by unmapping it and telling the root so (ICCCM 4.1.4).
        const auto& unmap = *reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        if ((event->response_type & 0x80) && unmap.event == root) {
          xcb_delete_property(connection, unmap.window, wmState);
          xcb_flush(connection);
          Say("withdrawn", unmap.window);
        }
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto& map = *reinterpret_cast<xcb_map_notify_event_t*>(event);
        // Top-level windows only; menus and tooltips place themselves.
        if (map.event == root && !map.override_redirect) {
          SetWMState(connection, map.window, wmState, kNormalState);
          xcb_flush(connection);
        }
        break;
      }
      default:
        break;
    }
    std::free(event);
  }
  xcb_disconnect(connection);
  return 0;
}
