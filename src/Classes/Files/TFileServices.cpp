#include "Classes/Files/TFileServices.h"

#include "Classes/Base/FileSystem.h"
#include "Classes/Base/IInstanceData.h"

#include <QUuid>

TFileServices TFileServices::ForInstance(const Ref<IInstanceData>& iInstance) {
  TFileServices services;
  if (iInstance) {
    // The instance outlives its file manager, which holds these services.
    IInstanceData* instance = iInstance.Get();
    services.TempFilename = [instance](const QString& iExtension) {
      return instance->GetTempFilename(iExtension);
    };
  }
  return services;
}

QString TFileServices::NewTempFilename(const QString& iExtension) const {
  return TempFilename ? TempFilename(iExtension) : DefaultTempFilename(iExtension);
}

void TFileServices::Log(TLogCategory iCategory, const QString& iText) const {
  if (SystemLog) SystemLog(iCategory, iText);
}

QString DefaultTempFilename(const QString& iExtension) {
  // A random name cannot collide with another process's files the way a counter could.
  return GetTempDirectory() + QStringLiteral("trevalon_") + QUuid::createUuid().toString(QUuid::Id128) +
         iExtension;
}
