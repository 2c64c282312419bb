/*
 * Builds dialog filter texts in which the descriptions are translated while the masks stay fixed.
 */
#include "Classes/Tools/FileFilters.h"

#include "Classes/Base/Translate.h"

QString GetScriptFileFilter() {
  return QLatin1String("Trevalon ") + Translate("Script files") + QLatin1String(" (*.trs)|*.trs|") +
         Translate("All files") + QLatin1String("|*.*");
}

QString GetActionListFileFilter() {
  return QLatin1String("Trevalon ") + Translate("Action List") + QLatin1String(" (*.tra)|*.tra|") +
         Translate("All files") + QLatin1String("|*.*");
}

QString GetAudioFileFilter(const QStringList& iExtensions) {
  QStringList masks;
  for (const QString& extension : iExtensions) masks.append(QLatin1String("*.") + extension);
  // "mp3" and "wav" give "*.mp3;*.wav", which is used twice: in parentheses for the user to read
  // and after the "|" as the mask itself.
  const QString list = masks.join(u';');
  return Translate("Audio files") + QLatin1String(" (") + list + QLatin1String(")|") + list + u'|' +
         Translate("All files") + QLatin1String("|*.*");
}
