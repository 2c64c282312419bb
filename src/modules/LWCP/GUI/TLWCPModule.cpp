/*
 * Declares the LWCP module with the classes it provides, each registered under an interface IID:
 * the remote, two script plugins and the remote's settings dialog.
 */
#include "modules/LWCP/GUI/TLWCPModule.h"

#include "modules/LWCP/GUI/TVXLWCPRemoteConfigForm.h"
#include "modules/LWCP/TLWCPNotificationScriptPlugin.h"
#include "modules/LWCP/TLWCPScriptPlugin.h"
#include "modules/LWCP/TVXLWCPRemote.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Scripting/INotificationScriptPlugin.h"
#include "Classes/Scripting/IScriptPlugin.h"

const TInstanceObjectClass& TLWCPModule::ClassInfo() {
  // Building this static also calls ClassInfo() of the three provided classes and FormClassInfo()
  // of the dialog, once, on first use. A further remote or plugin needs its own entry in this
  // list.
  static const auto info = TInstanceObjectClass::Declare<TLWCPModule, TModule>(
      QStringLiteral("TLWCPModule"),
      {ClassIDAttribute(QStringLiteral("LWCP")),
       ClassDescriptionAttribute(QStringLiteral("Livewire Control Protocol (LWCP)")),
       ProvidesClassAttribute(IRemote::IID, TVXLWCPRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TLWCPScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(INotificationScriptPlugin::IID, TLWCPNotificationScriptPlugin::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TVXLWCPRemoteConfigForm::FormClassInfo(), 0)});
  return info;
}
