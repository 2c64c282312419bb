/*
 * Adds a single endpoint to the table of the base class; its handler passes a posted command text
 * to the instance's remote controller.
 */
#include "modules/REST/TExecuteCommandRESTPlugin.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"

const TInstanceObjectClass& TExecuteCommandRESTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TExecuteCommandRESTPlugin, TBaseRESTPlugin>(
      QStringLiteral("TExecuteCommandRESTPlugin"),
      {ClassIDAttribute(QStringLiteral("ExecuteCommand")),
       ClassDescriptionAttribute(QStringLiteral("Command execution"))});
  return info;
}

TExecuteCommandRESTPlugin::TExecuteCommandRESTPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseRESTPlugin(iInstance) {
  // The handler captures this, which stays valid while the handler remains in this object's own
  // table.
  AddEndpoint(QStringLiteral("POST"), QStringLiteral("/execute"),
              QStringLiteral("Execute a fader start command (pass as \"command\")"),
              [this](const TRESTRequest& iRequest, const Ref<IStrings>&) -> Ref<IPersistentStorage> {
                // Runs before the reply is made: an exception from the controller leaves through
                // HandleRequest, and the client gets no "ok".
                Instance()->GetRemoteController()->ExecuteCommand(
                    iRequest.Parameters->GetValue(QStringLiteral("command")));
                return CreatePersistentString(QStringLiteral("ok"));
              });
}
