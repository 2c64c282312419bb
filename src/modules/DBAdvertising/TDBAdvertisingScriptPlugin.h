#pragma once

#include "Classes/Scripting/TBaseScriptPlugin.h"

class IPlaylist;

// Gives scripts "procedure UpdateAdvertising(iItems: IPlaylist);", which rebuilds the playlist's
// advertising containers from the instance's first library connection and logs the outcome.
class TDBAdvertisingScriptPlugin : public TBaseScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseScriptPlugin::TBaseScriptPlugin;

  void OnCreate(const Ref<IScript>&) override {}
  void OnCompile(const Ref<IScript>& iScript) override;
  void Finalize() override {}

  // Each problem to the system log as an error, then "Advertising containers inspected: %d,
  // changed: %d"; a failure passes to the script.
  void UpdateAdvertising(const Ref<IPlaylist>& iItems);
};
