/*
 * Declares the runtime class information of the plug-in base under TUpdateObject, built on the
 * first call and shared afterwards.
 */
#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"

const TInstanceObjectClass& TBaseNotificationScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseNotificationScriptPlugin, TUpdateObject>(
      QStringLiteral("TBaseNotificationScriptPlugin"),
      {ClassDescriptionAttribute(QStringLiteral("Background script plugin"))});
  return info;
}
