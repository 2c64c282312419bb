#pragma once

#include "modules/CoreRemote/IBaseHotkeyRemote.h"

#include "Classes/Instance/TBaseRemote.h"

// The base of the hot-key remotes: the table of shortcuts and commands, stored as "Key%d" (the
// code) and "Action%d" from 0 in table order. Loading stops at the first missing or empty key.
class TBaseHotkeyRemote : public TBaseRemote, public virtual IBaseHotkeyRemote {
public:
  static constexpr std::uint16_t kShift = 0x2000;
  static constexpr std::uint16_t kCtrl = 0x4000;
  static constexpr std::uint16_t kAlt = 0x8000;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseRemote::TBaseRemote;

  std::vector<THotkeyEntry> GetShortcuts() override;
  void SetShortcuts(const std::vector<THotkeyEntry>& iValue) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // The table, for hooks that run under the remote's lock.
  const std::vector<THotkeyEntry>& Shortcuts() const { return fShortcuts; }

private:
  std::vector<THotkeyEntry> fShortcuts;
};
