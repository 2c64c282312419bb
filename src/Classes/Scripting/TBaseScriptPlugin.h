#pragma once

#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Scripting/IScriptPlugin.h"

// Base of the script plug-ins of modules. A plug-in object belongs to one engine object, so its
// fields are per-script state.
class TBaseScriptPlugin : public TUpdateObject, public virtual IScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Plug-ins the factory creates get no current playlist.
  explicit TBaseScriptPlugin(const Ref<IInstanceData>& iInstance);
  // iCurrentPlaylist: the playlist the engine object was created for, or none.
  TBaseScriptPlugin(const Ref<IInstanceData>& iInstance, Ref<IInterface> iCurrentPlaylist);

protected:
  Ref<IInterface> fCurrentPlaylist;
};
