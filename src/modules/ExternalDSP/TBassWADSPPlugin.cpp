/*
 * Keeps the stored file name of a Winamp DSP effect and shows it in the caption; attaching
 * installs no audio callback and does nothing beyond a log warning.
 */
#include "modules/ExternalDSP/TBassWADSPPlugin.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <atomic>

const TInstanceObjectClass& TBassWADSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassWADSPPlugin, TBaseBassDSPPlugin>(
      QStringLiteral("TBassWADSPPlugin"),
      {ClassIDAttribute(QStringLiteral("WinampDSP")),
       ClassDescriptionAttribute(QStringLiteral("Winamp DSP Plugin")),
       PersistentFieldsAttribute({PersistentString(&TBassWADSPPlugin::fFilename, "Filename", QString())})});
  return info;
}

TBassWADSPPlugin::TBassWADSPPlugin(const Ref<IInstanceData>& iInstance) : TBaseBassDSPPlugin(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

QString TBassWADSPPlugin::DoGetCaption() {
  // lastIndexOf gives -1 for a separator that is absent, so the larger result is the last
  // separator of either kind: "C:\dsp\effect.dll" gives 6 and keeps the text from 7, and a bare
  // name gives -1 and is kept whole.
  const qsizetype folderEnd = std::max(fFilename.lastIndexOf(u'/'), fFilename.lastIndexOf(u'\\'));
  return Translate("Winamp DSP Plugin") + QStringLiteral(" (") + fFilename.mid(folderEnd + 1) + u')';
}

void TBassWADSPPlugin::DoAttach() {
  static std::atomic<bool> told{false};
  // Reading and setting the flag is one atomic step, so of several objects attached at once just
  // one goes on to log.
  if (told.exchange(true)) return;
  Instance()->GetLogger()->SystemLog(
      lcWarning,
      FormatText(
          Translate("Winamp DSP plugins are Windows libraries and cannot run on Linux; %s passes the audio "
                    "unchanged."),
          {DoGetCaption()}),
      false);
}
