#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The server side of window messages for the tests: a top-level window with the given title on an
// X display, which reads the client messages posted to it and posts messages to other windows.
class TFakeConsoleWindow {
public:
  struct TMessage {
    std::uint32_t Type = 0;
    std::uint32_t First = 0;
    std::uint32_t Second = 0;
    bool operator==(const TMessage&) const = default;
  };

  TFakeConsoleWindow(const QString& iDisplay, const QString& iTitle);
  ~TFakeConsoleWindow();
  TFakeConsoleWindow(const TFakeConsoleWindow&) = delete;
  TFakeConsoleWindow& operator=(const TFakeConsoleWindow&) = delete;

  bool Connected() const { return fWindow != 0; }
  std::uint32_t Window() const { return fWindow; }
  // The message number of a name on the display.
  std::uint32_t Atom(const QString& iName);
  // The next client message to the window; none when the connection broke or nothing came within a
  // minute (a hang guard, not a measurement).
  std::optional<TMessage> Next();
  void Post(std::uint32_t iWindow, TMessage iMessage);

private:
  xcb_connection_t* fConnection = nullptr;
  std::uint32_t fWindow = 0;
};
