#include "modules/REST/TTrevalonAuthManager.h"

#include "Classes/Base/IInstanceData.h"

#include <QDir>

TTrevalonAuthManager::TTrevalonAuthManager(const Ref<IInstanceData>& iInstance, const QString& iScope)
    : TSimpleAuthManager(StoreFile(iInstance), iScope), fInstance(iInstance) {}

QString TTrevalonAuthManager::StoreFile(const Ref<IInstanceData>& iInstance) {
  return QDir(iInstance->GetConfigFolder()).filePath(QStringLiteral("auth.db"));
}
