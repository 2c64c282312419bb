/*
 * Holds the class information and constructors of the script plug-in base; the playlist can be set
 * only at construction here.
 */
#include "Classes/Scripting/TBaseScriptPlugin.h"

const TInstanceObjectClass& TBaseScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseScriptPlugin, TUpdateObject>(
      QStringLiteral("TBaseScriptPlugin"), {ClassDescriptionAttribute(QStringLiteral("Script plugin"))});
  return info;
}

TBaseScriptPlugin::TBaseScriptPlugin(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}

// iCurrentPlaylist is taken by value and moved, so the plug-in holds its own reference.
TBaseScriptPlugin::TBaseScriptPlugin(const Ref<IInstanceData>& iInstance, Ref<IInterface> iCurrentPlaylist)
    : TUpdateObject(iInstance), fCurrentPlaylist(std::move(iCurrentPlaylist)) {}
