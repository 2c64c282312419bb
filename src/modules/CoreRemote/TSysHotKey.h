#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Keys taken from the whole X display: while active, each hot key is grabbed on the root window of
// a connection of its own, so it reaches the program whatever window has the focus, and the
// program's event loop (the main thread) calls OnHotKey with the key's number in the list. A key
// another program grabbed first stays unregistered without a message. Activation is refused, with
// a message saying why, under Wayland (which lets no program take keys from the others) and
// without an X display.
class TSysHotKey {
public:
  // The modifier flags of a hot key.
  static constexpr std::uint8_t kModAlt = 1;
  static constexpr std::uint8_t kModControl = 2;
  static constexpr std::uint8_t kModShift = 4;

  struct THotKey {
    std::uint8_t Modifiers = 0;
    std::uint8_t VirtualKey = 0;
    bool Registered = false;
  };
  using TOnHotKey = std::function<void(int iNumber)>;

  TSysHotKey();
  // Deactivates first.
  ~TSysHotKey();
  TSysHotKey(const TSysHotKey&) = delete;
  TSysHotKey& operator=(const TSysHotKey&) = delete;

  // Appends a shortcut code (virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt);
  // registered at once when active.
  void AddShortcut(std::uint16_t iShortcut);
  // Deactivates when active, then empties the list.
  void Clear();
  int GetHotKeyCount() const;
  THotKey GetHotKey(int iNumber) const;

  bool GetActive() const;
  // Raises Exception when the display cannot be used; the component then stays inactive.
  void SetActive(bool iActive);
  // Called on the main thread, never after SetActive(false) or Clear has returned; it must not call
  // back into the component. Set it before activating.
  void SetOnHotKey(TOnHotKey iOnHotKey);

private:
  struct TState;
  std::shared_ptr<TState> fState;
};
