/*
 * Supplies the shared class record of the Livewire actions, declared without attributes.
 */
#include "modules/Axia/TBaseLivewireAction.h"

const TInstanceObjectClass& TBaseLivewireAction::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseLivewireAction, TBaseRemoteAction>(QStringLiteral("TBaseLivewireAction"), {});
  return info;
}
