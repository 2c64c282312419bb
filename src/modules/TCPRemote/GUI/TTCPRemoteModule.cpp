/*
 * Describes the TCP remote module through a single class info and has no other code of its own.
 * The attributes tie each class to the interface it is provided for: remotes, log outputs, the
 * script plugin and the settings forms. The client, server and log output forms name the interface
 * of the objects they edit in their own class infos.
 */
#include "modules/TCPRemote/GUI/TTCPRemoteModule.h"

#include "modules/TCPRemote/GUI/TBaseNetworkLogInterfaceConfigForm.h"
#include "modules/TCPRemote/GUI/TTCPClientRemoteConfigForm.h"
#include "modules/TCPRemote/GUI/TTCPServerRemoteConfigForm.h"
#include "modules/TCPRemote/TTCPClientRemote.h"
#include "modules/TCPRemote/TTCPLogInterface.h"
#include "modules/TCPRemote/TTCPRemoteScriptPlugin.h"
#include "modules/TCPRemote/TTCPServerRemote.h"
#include "modules/TCPRemote/TUDPLogInterface.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogInterface.h"
#include "Classes/Scripting/IScriptPlugin.h"
#include "Classes/Remotes/GUI/TBaseTCPRemoteConfigForm.h"

const TInstanceObjectClass& TTCPRemoteModule::ClassInfo() {
  // Built on the first call and kept. The initializer calls ClassInfo or FormClassInfo of every
  // class listed, so none of these may call back into this function: entering the initialization
  // of a static again from the same thread is undefined behavior.
  static const auto info = TInstanceObjectClass::Declare<TTCPRemoteModule, TModule>(
      QStringLiteral("TTCPRemoteModule"),
      {ClassIDAttribute(QStringLiteral("TCPRemote")),
       ClassDescriptionAttribute(QStringLiteral("TCP/IP Remote Control")),
       ProvidesClassAttribute(IRemote::IID, TTCPClientRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRemote::IID, TTCPServerRemote::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseTCPRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TTCPClientRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TTCPServerRemoteConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(ILogInterface::IID, TTCPLogInterface::ClassInfo(), 0),
       ProvidesClassAttribute(ILogInterface::IID, TUDPLogInterface::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseNetworkLogInterfaceConfigForm::FormClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TTCPRemoteScriptPlugin::ClassInfo(), 0)});
  return info;
}
