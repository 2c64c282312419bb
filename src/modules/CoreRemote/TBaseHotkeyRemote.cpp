/*
 * Keeps the shortcut table of the hot-key remotes and copies it to and from numbered config
 * values, where the number is the entry's place in the table.
 */
#include "modules/CoreRemote/TBaseHotkeyRemote.h"

#include "Classes/Formats/IConfigValues.h"

const TInstanceObjectClass& TBaseHotkeyRemote::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseHotkeyRemote, TBaseRemote>(QStringLiteral("TBaseHotkeyRemote"), {});
  return info;
}

std::vector<THotkeyEntry> TBaseHotkeyRemote::GetShortcuts() {
  return ReadLocked(fShortcuts);
}

void TBaseHotkeyRemote::SetShortcuts(const std::vector<THotkeyEntry>& iValue) {
  SetField(fShortcuts, kRestartChanged, iValue);
}

void TBaseHotkeyRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  for (std::size_t n = 0; n < fShortcuts.size(); ++n) {
    // The modifier bits are part of the decimal number: kCtrl | 65 is stored as 16449.
    oValues->WriteInteger(QStringLiteral("Key%1").arg(n), fShortcuts[n].Shortcut);
    oValues->WriteString(QStringLiteral("Action%1").arg(n), fShortcuts[n].Command);
  }
}

void TBaseHotkeyRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  fShortcuts.clear();
  for (int n = 0;; ++n) {
    const QString key = iValues->ReadString(QStringLiteral("Key%1").arg(n));
    if (key.isEmpty()) break;
    // Text that is no decimal number gives code 0 but keeps its entry; only an empty key ends the
    // table.
    fShortcuts.push_back({std::uint16_t(key.toInt()), iValues->ReadString(QStringLiteral("Action%1").arg(n))});
  }
}
