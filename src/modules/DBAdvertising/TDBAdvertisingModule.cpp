/*
 * Declares, under the class ID "DBAdvertising", which class stands behind each of three
 * interfaces: hour template items, script plug-ins and the playlist advertising updater. The
 * description is built on the first ClassInfo call and kept, so later calls return the same
 * object.
 */
#include "modules/DBAdvertising/TDBAdvertisingModule.h"

#include "modules/DBAdvertising/TDBAdvertisingScriptPlugin.h"
#include "modules/DBAdvertising/TDBAdvertisingUpdater.h"
#include "DB/IDBTemplateItem.h"
#include "DB/TAdvertisingDBTemplateItem.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TDBAdvertisingModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBAdvertisingModule, TModule>(
      QStringLiteral("TDBAdvertisingModule"),
      {ClassIDAttribute(QStringLiteral("DBAdvertising")), ClassDescriptionAttribute(QStringLiteral("Advertising Scheduler")),
       ProvidesClassAttribute(IDBTemplateItem::IID, TAdvertisingDBTemplateItem::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TDBAdvertisingScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IAdvertisingUpdater::IID, TDBAdvertisingUpdater::ClassInfo(), 0)});
  return info;
}
