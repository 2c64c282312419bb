/*
 * Declares how the list of live-channel plug-ins is stored, and gives typed access to its items.
 */
#include "modules/Audio/TBassStreamDSPPluginList.h"

#include "Classes/Serialization/TPersistentField.h"

const TInstanceObjectClass& TBassStreamDSPPluginList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassStreamDSPPluginList, TBaseBassDSPPluginList>(
      QStringLiteral("TBassStreamDSPPluginList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("StreamDSPPlugins")),
       SerializableListGUIDsAttribute(IBassStreamDSPPluginList::IID, IBassStreamDSPPlugin::IID)});
  return info;
}

// Gives an empty reference when the item does not offer the stream plug-in interface, so callers
// must test the result.
Ref<IBassStreamDSPPlugin> TBassStreamDSPPluginList::GetStreamPlugin(int iIndex) {
  return Supports<IBassStreamDSPPlugin>(GetPlugin(iIndex));
}
