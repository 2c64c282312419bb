/*
 * Makes the REST classes and settings forms known to the program and carries out the RPC command.
 * Initialize lets the module's message queue observe the remote controller; executed commands then
 * arrive in DoProcessMessage, which separates the URL from the command and passes both to
 * SendRESTCommand. An instance without a remote controller is accepted, and the module then
 * observes nothing.
 */
#include "modules/REST/GUI/TRESTModule.h"

#include "modules/REST/GUI/TBaseRESTActionConfigForm.h"
#include "modules/REST/GUI/TRESTExecuteCommandActionConfigForm.h"
#include "modules/REST/GUI/TRESTRemoteConfigForm.h"
#include "modules/REST/IRESTPlugin.h"
#include "modules/REST/SendRESTCommand.h"
#include "modules/REST/TRESTActions.h"
#include "modules/REST/TExecuteCommandRESTPlugin.h"
#include "modules/REST/TGeneralReadRESTPlugin.h"
#include "modules/REST/TRESTRemote.h"
#include "modules/REST/TRESTScriptPlugin.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemote.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Scripting/IScriptPlugin.h"
#include "Playlist/IAction.h"

const TInstanceObjectClass& TRESTModule::ClassInfo() {
  // A class or form is offered under the interface it is listed with, so a new one needs its own
  // entry here. The classes under IRESTPlugin are also what the remote's settings dialog looks up
  // to offer as permissions.
  static const auto info = TInstanceObjectClass::Declare<TRESTModule, TModule>(
      QStringLiteral("TRESTModule"),
      {ClassIDAttribute(QStringLiteral("REST")),
       ClassDescriptionAttribute(QStringLiteral("REST remote control")),
       ProvidesClassAttribute(IRemote::IID, TRESTRemote::ClassInfo(), 0),
       ProvidesClassAttribute(IRESTPlugin::IID, TExecuteCommandRESTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IRESTPlugin::IID, TGeneralReadRESTPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TRESTScriptPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IAction::IID, TRESTExecuteCommandAction::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRESTRemoteConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseRESTActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TRESTExecuteCommandActionConfigForm::FormClassInfo(), 0)});
  return info;
}

TCommandDeclarations TRESTModule::Commands() {
  // This text describes the syntax and does not parse it; the pattern in DoProcessMessage has to
  // be kept in step.
  return {{QStringLiteral("RPC <url> <command>"),
           QStringLiteral("Sends the command to the REST remote of another instance at the URL")}};
}

std::unique_ptr<TMessageQueue> TRESTModule::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TRESTModule::Initialize() {
  // The base class comes first, before the queue is put to use.
  TModule::Initialize();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) {
    MessageQueue()->BeginObserve(controller.Get());
    controller->DeclareCommands(QStringLiteral("REST"), Commands());
  }
}

// Runs in the reverse order of Initialize: the observation ends before the base class finalizes,
// so the controller does not keep a queue whose module is gone.
void TRESTModule::Finalize() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    MessageQueue()->EndObserve(controller.Get());
  TModule::Finalize();
}

void TRESTModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  // The queue observes the controller as a whole, so messages of other types are dropped here.
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE")) return;
  Ref<IStrings> match;
  // "RPC <url> PLAYER 1 START" gives the URL as item 1 and "PLAYER 1 START" as item 2. The URL
  // ends at the first blank, while blanks within the command are kept. Without a blank after the
  // URL nothing matches, and the message is ignored.
  if (!RegExprMatchToStrings(QStringLiteral("^RPC\\s+(\\S+)\\s+(.*)"), iMessage->GetData(0).toString(), match))
    return;
  const QString baseURL = match->GetItem(1);
  // An error ends here because this runs on the shared dispatch thread, where nobody waits for the
  // outcome of the command.
  try {
    SendRESTCommand(Instance(), baseURL, match->GetItem(2));
  } catch (const Exception& error) {
    // Without a logger the failure passes silently.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError,
                        FormatText(Translate("Error executing REST command to %s: %s"), {baseURL, error.Message()}),
                        false);
  }
}
