/*
 * Turns the two cartwall messages into calls of a background script's procedures. AfterCompile
 * looks the handlers up, SubscribeToMessages asks for the messages, and DoProcessMessage connects
 * the two.
 */
#include "modules/CoreGUI/TCoreGUINotificationScriptPlugin.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Scripting/IScript.h"

namespace {

const QLatin1String kCartwallShowMessage("CARTWALL_SHOW");
const QLatin1String kCartwallHideMessage("CARTWALL_HIDE");

}  // namespace

const TInstanceObjectClass& TCoreGUINotificationScriptPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TCoreGUINotificationScriptPlugin, TBaseNotificationScriptPlugin>(
          QStringLiteral("TCoreGUINotificationScriptPlugin"), {});
  return info;
}

// The procedures exist only once the script is compiled. Looking both up each time also replaces
// handlers left from an earlier compilation.
void TCoreGUINotificationScriptPlugin::AfterCompile(const Ref<IScript>& iScript) {
  fOnCartwallShow = iScript->GetProcMethod(QStringLiteral("ONCARTWALLSHOW"));
  fOnCartwallHide = iScript->GetProcMethod(QStringLiteral("ONCARTWALLHIDE"));
}

// A message type handled in DoProcessMessage has to be added here too.
void TCoreGUINotificationScriptPlugin::SubscribeToMessages(const Ref<IStrings>& iMessages) {
  iMessages->Add(kCartwallShowMessage);
  iMessages->Add(kCartwallHideMessage);
}

void TCoreGUINotificationScriptPlugin::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseNotificationScriptPlugin::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  // A handler the script lacks tests false, and its message is dropped quietly.
  if (type == kCartwallShowMessage && fOnCartwallShow)
    fOnCartwallShow.Call({});
  else if (type == kCartwallHideMessage && fOnCartwallHide)
    fOnCartwallHide.Call({});
}
