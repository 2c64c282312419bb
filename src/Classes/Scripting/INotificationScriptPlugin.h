#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IScript;
class IBaseMessage;
class IStrings;

// A plug-in of every background script: turns the instance's messages into calls of the script's
// event procedures. Registered in the factory under this GUID.
class INotificationScriptPlugin : public virtual IInterface {
public:
  static constexpr TGUID IID = "{ACB9E607-206A-4DF7-8D22-FD8E625A7FE0}"_guid;

  // The engine compiles: declare functions now.
  virtual void OnCompile(const Ref<IScript>& iScript) = 0;
  // The script compiled: look up its event procedures now.
  virtual void AfterCompile(const Ref<IScript>& iScript) = 0;
  // A message for the background script arrived.
  virtual void ProcessMessage(const Ref<IBaseMessage>& iMessage) = 0;
  // Adds the message types this plug-in handles.
  virtual void SubscribeToMessages(const Ref<IStrings>& iMessages) = 0;
};
