/*
 * Turns a file name from another system into a local one: the configured prefix map is applied
 * first, then the lookup that ignores letter case. Without an instance or configuration the map is
 * skipped.
 */
#include "Playlist/ForeignPaths.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>

namespace {

const QString kPathMapSection = QStringLiteral("PathMap");

QString MapPathPrefix(IConfiguration& iConfig, const QString& iFilename) {
  const QString name = ToNativePath(iFilename);
  for (int i = 1;; ++i) {
    const QString from = ToNativePath(
        iConfig.ReadString(kInstanceCategory, kPathMapSection, QStringLiteral("From%1").arg(i), {}));
    if (from.isEmpty()) return name;
    if (!name.startsWith(from, Qt::CaseInsensitive)) continue;
    const QString to =
        iConfig.ReadString(kInstanceCategory, kPathMapSection, QStringLiteral("To%1").arg(i), {});
    // From "C:\Audio" and To "/srv/audio" turn "c:\audio\a.mp3" into "/srv/audio/a.mp3". The rest
    // is appended as it stands, so both entries should end with a separator or neither.
    return ToNativePath(to) + name.mid(from.length());
  }
}

}  // namespace

QString ResolveForeignPath(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
  if (iFilename.isEmpty() || QFileInfo::exists(iFilename)) return iFilename;
  const Ref<IConfiguration> config = iInstance ? iInstance->GetConfig() : nullptr;
  const QString mapped = config ? MapPathPrefix(*config, iFilename) : ToNativePath(iFilename);
  return ResolveFileNameIgnoringCase(mapped);
}
