#pragma once

#include "Classes/Objects/TInstanceObject.h"
#include "modules/REST/IRESTPlugin.h"

#include <QString>

#include <memory>
#include <vector>

class IScriptingModule;
class TTrevalonNotificationScript;

// REST requests that no other plug-in serves, answered by background scripts: a script that
// declares "procedure OnRESTRequest(Request: TRESTRequest; var Response: IPersistentStorage);"
// (and "procedure OnRESTRequestRaw(Request: TRawRESTRequest; var Response: TRawRESTResponse);")
// is asked, in the order of the list, and the first that sets the response (or Handled) answers.
// Only enabled, running scripts that loaded are asked. A script's engine runs one of its
// procedures at a time: a request that comes while the script handles an event waits for its end.
class TScriptingRESTPlugin : public TInstanceObject, public virtual IRESTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises "Module not found" without the scripting module.
  explicit TScriptingRESTPlugin(const Ref<IInstanceData>& iInstance);

  QString GetObjectClassID() const override { return TInstanceObject::GetObjectClassID(); }
  void HandleRequest(const TRESTRequest& iRequest, Ref<IPersistentStorage>& oResponse) override;
  void HandleRequestRaw(const TRawRESTRequest& iRequest, TRawRESTResponse& oResponse) override;

private:
  // The engines of the scripts to ask, in list order. Taken under the list's read lock, which is
  // let go before any script is called: a request waiting for a long event must not hold up the
  // list, which switches and edits its entries under that lock.
  std::vector<std::shared_ptr<TTrevalonNotificationScript>> LoadedScripts();

  Ref<IScriptingModule> fModule;
};
