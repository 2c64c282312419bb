#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

#include <cstdint>
#include <vector>

// A key combination and the command it runs. The code is the virtual-key code in the low byte
// plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
struct THotkeyEntry {
  std::uint16_t Shortcut = 0;
  QString Command;
  bool operator==(const THotkeyEntry&) const = default;
};

// The table of a hot-key remote, in order; replacing it restarts a running remote.
class IBaseHotkeyRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{2F9C7B41-8E3A-4D6C-A1B5-7C0E9D2F4A38}"_guid;

  virtual std::vector<THotkeyEntry> GetShortcuts() = 0;
  virtual void SetShortcuts(const std::vector<THotkeyEntry>& iValue) = 0;
};
