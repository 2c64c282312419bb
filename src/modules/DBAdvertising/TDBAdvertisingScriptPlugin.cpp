/*
 * Lets a script refresh the advertising containers of a playlist. OnCompile adds the procedure to
 * the script; the script's call then lands in UpdateAdvertising, which hands the playlist to
 * TDBAdvertisingScheduler and writes the result to the instance's log.
 */
#include "modules/DBAdvertising/TDBAdvertisingScriptPlugin.h"

#include "DB/TDBAdvertisingScheduler.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"

const TInstanceObjectClass& TDBAdvertisingScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBAdvertisingScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TDBAdvertisingScriptPlugin"), {});
  return info;
}

void TDBAdvertisingScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  iScript->AddMethod(
      Ref<IInterface>(this),
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TDBAdvertisingScriptPlugin::UpdateAdvertising);
      },
      QStringLiteral("procedure UpdateAdvertising(iItems: IPlaylist);"));
}

void TDBAdvertisingScriptPlugin::UpdateAdvertising(const Ref<IPlaylist>& iItems) {
  QStringList errors;
  int changed = 0;
  int inspected = 0;
  // Nothing is caught here, so when the scheduler throws, the script gets the exception and
  // neither the collected errors nor the counts are logged.
  TDBAdvertisingScheduler::UpdateAdvertising(Instance(), iItems, {}, {}, errors, changed, inspected);
  const Ref<ILogger> logger = Instance()->GetLogger();
  for (const QString& error : errors) logger->SystemLog(lcError, error, false);
  logger->SystemLog(
      lcInfo, FormatText(Translate("Advertising containers inspected: %d, changed: %d"), {inspected, changed}), false);
}
