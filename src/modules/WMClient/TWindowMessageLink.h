#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Registered window messages between programs of one X display: a message name is an atom of the
// display, the peer's window is the top-level window with the given title, the own window is an
// unmapped window of a connection of its own whose events a thread of the link reads, and a post is
// a ClientMessage of format 32 (message number as the type, two 32-bit parameters). Every call
// returns an error code of its own (0 for success) in the place of the system's last error.
class TWindowMessageLink {
public:
  // Message number and the two parameters, signed, on the link's reading thread.
  using TOnMessage = std::function<void(std::uint32_t iMessage, std::int32_t iFirst, std::int32_t iSecond)>;

  TWindowMessageLink();
  // Closes the own window and the connection.
  ~TWindowMessageLink();
  TWindowMessageLink(const TWindowMessageLink&) = delete;
  TWindowMessageLink& operator=(const TWindowMessageLink&) = delete;

  // The message number of a name (created when new); 0 and oError set when it cannot be had (no
  // display, empty name).
  std::uint32_t RegisterMessage(const QString& iName, int& oError);
  // The top-level window titled iTitle; 0 when there is none.
  std::uint32_t FindWindow(const QString& iTitle, int& oError);
  // Creates the own window and starts reading its messages; 0 on failure. A window already open is
  // closed first.
  std::uint32_t OpenWindow(TOnMessage iOnMessage, int& oError);
  // Stops the reading thread (iOnMessage is not called after the return) and destroys the window.
  void CloseWindow();
  // Posts a message to any window of the display; a window that has gone loses it silently. Any
  // thread; false without a display.
  bool Post(std::uint32_t iWindow, std::uint32_t iMessage, std::uint32_t iFirst, std::uint32_t iSecond);

private:
  struct TState;
  std::unique_ptr<TState> fState;
};
