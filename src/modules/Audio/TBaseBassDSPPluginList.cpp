/*
 * Keeps a list of plug-ins attached to one channel in list order. Changing the channel only
 * records a change bit; IncUpdateState then attaches the whole chain in one pass, while items that
 * leave the list are detached in ItemDeleting.
 */
#include "modules/Audio/TBaseBassDSPPluginList.h"

#include "modules/Audio/TBassLevelInfo.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TBaseBassDSPPluginList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassDSPPluginList, TConfigObjectList>(
      QStringLiteral("TBaseBassDSPPluginList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("DSPPlugins")),
       SerializableListGUIDsAttribute(IBassDSPPluginList::IID, IBassDSPPlugin::IID)});
  return info;
}

TBaseBassDSPPluginList::TBaseBassDSPPluginList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TConfigObjectList(iInstance, iOwnsObjects) {
  SetActive(true);
}

void TBaseBassDSPPluginList::SetChannel(TAudioHandle iChannel) {
  TUpdateGuard guard(*this);
  if (fChannel == iChannel) return;
  fChannel = iChannel;
  AddChanged(kChannelChanged);
}

void TBaseBassDSPPluginList::Attach(TAudioHandle iChannel) {
  SetChannel(iChannel);
}

// Channel 0 takes the same path as any other: the pass hands 0 to every plug-in, which makes it
// drop its processing.
void TBaseBassDSPPluginList::Detach() {
  SetChannel(0);
}

Ref<ILevelInfo> TBaseBassDSPPluginList::GetLevelBefore() {
  return NewLevelInfo(kLevelBeforePriority);
}

// -999 lies below the whole chain for up to 333 items, the last of which has index 332 and
// priority -996.
Ref<ILevelInfo> TBaseBassDSPPluginList::GetLevelAfter() {
  return NewLevelInfo(kLevelAfterPriority);
}

Ref<ILevelInfo> TBaseBassDSPPluginList::NewLevelInfo(int iPriority) {
  TReadGuard guard(*this);
  if (fChannel == 0) return nullptr;
  return MakeRef<TBassLevelInfo>(Instance(), fChannel, iPriority);
}

Ref<IBassDSPPlugin> TBaseBassDSPPluginList::GetPlugin(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return InternalGetItem(iIndex);
}

Ref<IBassDSPPlugin> TBaseBassDSPPluginList::InternalGetItem(int iIndex) {
  return Supports<IBassDSPPlugin>(fItems[static_cast<std::size_t>(iIndex)]);
}

void TBaseBassDSPPluginList::IncUpdateState() {
  // Noted before the base call, so the decision does not depend on what that call does with the
  // pending changes.
  const bool chainChanged = (PendingChanges() & (kSequenceChanged | kChannelChanged)) != 0;
  TConfigObjectList::IncUpdateState();
  // A plug-in's own settings (a forwarded item change) do not touch the chain.
  if (IsPassive() || !chainChanged) return;
  // The third plug-in (i = 2) gets priority -6. An item that is no DSP plug-in is skipped but
  // still uses up its priority.
  for (int i = 0; i < static_cast<int>(fItems.size()); ++i) {
    const Ref<IBassDSPPlugin> plugin = InternalGetItem(i);
    if (!plugin) continue;
    // Caught per plug-in, so one that fails does not keep those after it from being attached.
    try {
      plugin->Attach(fChannel, -kPriorityStep * i);
    } catch (const Exception& error) {
      Instance()->GetLogger()->SystemLog(
          lcError,
          FormatText(Translate("Error initializing sound processing plugin %s: %s"),
                     {plugin->GetCaption(), error.Message()}),
          false);
    }
  }
}

void TBaseBassDSPPluginList::ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                          int iIndex, bool iClearing) {
  TConfigObjectList::ItemDeleting(iItem, iMetadata, iIndex, iClearing);
  if (IsPassive()) return;
  // The attach pass covers only items in the list, so one that leaves must be taken off the
  // channel here.
  if (const auto plugin = Supports<IBassDSPPlugin>(iItem)) plugin->Detach();
}
