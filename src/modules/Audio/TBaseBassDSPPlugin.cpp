/*
 * Decides when a plug-in's processing is put on its channel and taken off again. Attaching and
 * activating may come in either order: the channel and priority are remembered, and Install runs
 * once both conditions are met. Subclasses supply the processing through DoAttach and DoDetach.
 */
#include "modules/Audio/TBaseBassDSPPlugin.h"

#include "modules/Audio/TBassLevelInfo.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Serialization/TPersistentField.h"
#include "platform/audio/AudioLibrary.h"

#include <limits>

const TInstanceObjectClass& TBaseBassDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassDSPPlugin, TConfigObject>(
      QStringLiteral("TBaseBassDSPPlugin"), {PersistentXMLNodeNameAttribute(QStringLiteral("DSPPlugin"))});
  return info;
}

TBaseBassDSPPlugin::TBaseBassDSPPlugin(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {}

TBassDSPPluginCapabilities TBaseBassDSPPlugin::GetCapabilities() {
  return {pcHandleFile, pcHandleStream};
}

void TBaseBassDSPPlugin::Attach(TAudioHandle iChannel, int iPriority) {
  TUpdateGuard guard(*this);
  if (fAttachedChannel != 0 && fIsTurnedOn) {
    // On the same channel only the priority changes, so the effect is not rebuilt when its list is
    // reordered.
    if (iChannel == fAttachedChannel) {
      AudioFXSetPriority(fDSP, iPriority);
      fAttachedPriority = iPriority;
      return;
    }
    // Must run before the new channel is stored, because DoDetach works on fAttachedChannel.
    DoDetach();
  }
  fAttachedChannel = iChannel;
  fAttachedPriority = iPriority;
  if (fAttachedChannel != 0 && fIsTurnedOn) Install();
}

void TBaseBassDSPPlugin::Install() {
  // Read at every installation: a plug-in switched on after it was attached processes the
  // channel's format too, not the one of an earlier channel (or none).
  fAttachedChannelInfo = {};
  AudioChannelGetInfo(fAttachedChannel, fAttachedChannelInfo);
  DoAttach();
}

void TBaseBassDSPPlugin::Detach() {
  TUpdateGuard guard(*this);
  if (fAttachedChannel == 0) return;
  DoDetach();
  fAttachedChannel = 0;
}

void TBaseBassDSPPlugin::DoActivate() {
  TConfigObject::DoActivate();
  fIsTurnedOn = true;
  if (fAttachedChannel != 0) Install();
}

void TBaseBassDSPPlugin::DoDeactivate() {
  TConfigObject::DoDeactivate();
  fIsTurnedOn = false;
  // The channel is kept, so that DoActivate can install the processing again.
  if (fAttachedChannel != 0) DoDetach();
}

Ref<ILevelInfo> TBaseBassDSPPlugin::GetLevelBefore() {
  return NewLevelInfo(1);
}

Ref<ILevelInfo> TBaseBassDSPPlugin::GetLevelAfter() {
  return NewLevelInfo(-1);
}

// A plug-in at priority -3 is metered at -2 before and -4 after it. The list's step of 3 leaves
// room for both, as the next plug-in at -6 is metered at -5 and -7. Null while no channel is
// attached.
Ref<ILevelInfo> TBaseBassDSPPlugin::NewLevelInfo(int iOffset) {
  TReadGuard guard(*this);
  if (fAttachedChannel == 0) return nullptr;
  int priority = 0;
  if (__builtin_add_overflow(fAttachedPriority, iOffset, &priority))
    throw EIntOverflow(QStringLiteral("Integer overflow"));
  return MakeRef<TBassLevelInfo>(Instance(), fAttachedChannel, priority);
}
