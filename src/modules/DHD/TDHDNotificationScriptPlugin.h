#pragma once

#include "Classes/Scripting/TBaseNotificationScriptPlugin.h"
#include "platform/script/TScriptMethod.h"

#include <array>

class IDHDRemote;

// The DHD events of background scripts, each with the remote that reported it first (empty when it
// is no longer in the remote list):
//   procedure OnDHDCommand(iRemote: IDHDRemote; iID, iLength: integer;
//                          iData0, iData1, iData2, iData3, iData4, iData5, iData6, iData7: byte);
//   procedure OnDHDFaderOn(iRemote: IDHDRemote; iFader: integer; iOn: boolean);
//   procedure OnDHDFaderPFL(iRemote: IDHDRemote; iFader: integer; iPFL: boolean);
//   procedure OnDHDFaderLevel(iRemote: IDHDRemote; iFader, iLevel: integer);
// OnDHDCommand gets every packet the console sends (bytes beyond its data are 0); the fader events
// come only while the remote has a console project loaded. A script without a procedure does not
// get that event.
class TDHDNotificationScriptPlugin : public TBaseNotificationScriptPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseNotificationScriptPlugin::TBaseNotificationScriptPlugin;

  void OnCompile(const Ref<IScript>&) override {}
  void AfterCompile(const Ref<IScript>& iScript) override;
  void SubscribeToMessages(const Ref<IStrings>& iMessages) override;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // The remote in the list whose object ID is the message's sender.
  Ref<IDHDRemote> FindSender(const Ref<IBaseMessage>& iMessage) const;

  // By event, in the order of the events' table.
  std::array<TScriptMethod, 4> fProcedures;
};
