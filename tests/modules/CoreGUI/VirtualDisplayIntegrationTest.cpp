#include "support/TProgramWindowTest.h"
#include "support/VirtualDisplay.h"

#include <QByteArray>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The X protocol's connection setup: least significant byte first, version 11.0, no authorization.
const QByteArray kSetupRequest("l\0\x0b\0\0\0\0\0\0\0\0\0", 12);
constexpr char kSetupSucceeded = 1;

// Shows a window with the caption on the connection's screen.
void ShowWindow(xcb_connection_t* iConnection, xcb_window_t iWindow, const char* iCaption) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(iConnection)).data;
  xcb_create_window(iConnection, XCB_COPY_FROM_PARENT, iWindow, screen->root, 0, 0, 40, 40, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_change_property(iConnection, XCB_PROP_MODE_REPLACE, iWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      std::strlen(iCaption), iCaption);
  xcb_map_window(iConnection, iWindow);
}

}  // namespace

// The display the tests with windows start the program on, while they look for its window.
TEST(VirtualDisplayIntegration, AProgramStillConnectingKeepsTheDisplayWhenTheLastClientLeaves) {
  const TVirtualDisplay display;
  ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
  QLocalSocket program;
  program.connectToServer("/tmp/.X11-unix/X" + display.Display().mid(1));
  ASSERT_TRUE(program.waitForConnected(10000)) << program.errorString().toStdString();
  // A search for the program's window comes and goes before the program has set its connection up.
  display.XDoTool({"getmouselocation"});
  program.write(kSetupRequest);
  ASSERT_TRUE(program.waitForBytesWritten(10000)) << program.errorString().toStdString();
  ASSERT_TRUE(program.waitForReadyRead(60000)) << "the server dropped the connection";
  EXPECT_EQ(program.read(1), QByteArray(1, kSetupSucceeded));
}

class ProgramWindowSearchIntegration : public TProgramWindowTest {};

// Dialogs and menus come and go while a test looks for a window: a search that meets one being
// destroyed must not answer that the window looked for is not there.
TEST_F(ProgramWindowSearchIntegration, AShownWindowIsFoundWhileOtherWindowsComeAndGo) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const QByteArray display = fDisplay.Display().toLatin1();
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  ShowWindow(connection, xcb_generate_id(connection), "Kept");
  xcb_flush(connection);

  std::atomic<bool> searching{true};
  std::thread comingAndGoing([&] {
    xcb_connection_t* churn = xcb_connect(display.constData(), nullptr);
    while (searching && !xcb_connection_has_error(churn)) {
      std::array<xcb_window_t, 20> windows{};
      for (xcb_window_t& window : windows) ShowWindow(churn, window = xcb_generate_id(churn), "Passing");
      for (const xcb_window_t window : windows) xcb_destroy_window(churn, window);
      // A round trip keeps the requests from piling up faster than the server takes them.
      std::free(xcb_get_input_focus_reply(churn, xcb_get_input_focus(churn), nullptr));
    }
    xcb_disconnect(churn);
  });
  for (int search = 0; search < 30; ++search) EXPECT_EQ(Windows("^Kept$").size(), 1) << "search " << search;
  searching = false;
  comingAndGoing.join();
  xcb_disconnect(connection);
}
