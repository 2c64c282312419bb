/*
 * Places the store in the instance's configuration folder and writes to its log what
 * TSimpleAuthManager leaves to a derived class.
 */
#include "modules/REST/TTrevalonAuthManager.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include <QDir>

TTrevalonAuthManager::TTrevalonAuthManager(const Ref<IInstanceData>& iInstance, const QString& iScope)
    : TSimpleAuthManager(StoreFile(iInstance), iScope), fInstance(iInstance) {
  // Looked at after the base constructor, because while that runs neither fInstance nor the
  // ReportStoreError of this class is in place. Its errors therefore reach the caller as
  // exceptions, not the log.
  if (!DBFileWasTightened()) return;
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(
        lcWarning,
        FormatText(Translate("The user store %s could be read by others: it is its owner's alone now"),
                   {DBFile()}),
        false);
}

void TTrevalonAuthManager::ReportStoreError(const QString& iText) {
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcError, FormatText(Translate("User store %s: %s"), {DBFile(), iText}), false);
}

QString TTrevalonAuthManager::StoreFile(const Ref<IInstanceData>& iInstance) {
  return QDir(iInstance->GetConfigFolder()).filePath(QStringLiteral("auth.db"));
}
