#include "Classes/Instance/InstanceTools.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include <typeinfo>

void SaveExceptionBugReport(const Ref<IInstanceData>& iInstance, const std::exception& iError) {
  if (!iInstance->GetOptions().Contains(goDebugMode)) return;
  const TDateTime now = iInstance->FakeNow();
  const QString folder = iInstance->GetRootFolder() + QStringLiteral("bugreports");
  const QString filename = folder + QStringLiteral("/bugreport-") +
                           FormatDateTimePlain(QStringLiteral("yyyymmdd-hhnnss-zzz"), now) +
                           QStringLiteral(".txt");
  const QStringList lines = {
      QStringLiteral("Time: ") + FormatDateTimePlain(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), now),
      QStringLiteral("Version: ") + FormatProgramVersion(true, true),
      QStringLiteral("Error: ") + QString::fromLatin1(typeid(iError).name()),
      QStringLiteral("Message: ") + QString::fromUtf8(iError.what()), QString()};
  const QByteArray report = lines.join(u'\n').toUtf8();
  QSaveFile file(filename);
  if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(report) != report.size() ||
      !file.commit())
    return;
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    logger->SystemLog(lcInfo, Translate("Bug report saved as %1").arg(filename), false);
}

Ref<IInterface> CreateInstanceByClassID(const Ref<IInstanceData>& iInstance,
                                        const std::vector<Ref<IFactoryClass>>& iClasses,
                                        const QString& iClassID) {
  for (const Ref<IFactoryClass>& theClass : iClasses)
    if (theClass->SupportsClassID(iClassID)) return theClass->CreateInstance(iInstance);
  throw Exception(Translate("Unknown class: %1").arg(iClassID));
}

Ref<IFactoryClass> GetBestCueEditor(const Ref<IInstanceData>& iInstance, const TGUID& iGUID) {
  Ref<IFactoryClass> best;
  for (const Ref<IFactoryClass>& theClass : iInstance->GetFactory()->GetClasses(iGUID))
    if (!best || theClass->GetClassPriority() > best->GetClassPriority()) best = theClass;
  return best;
}

QString GetDefaultDirectory(IConfiguration& iConfig, TDefaultDirectory iKind, const QString& iDefault) {
  return iConfig.ReadString(QStringLiteral("defaultdirectories"), QStringLiteral("DefaultDirectories"),
                            TEnum<TDefaultDirectory>::ToKey(iKind), iDefault);
}

void ChangeToDefaultDirectory(const Ref<IInstanceData>& iInstance, TDefaultDirectory iKind) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  if (!config) return;
  if (const QString folder = GetDefaultDirectory(*config, iKind, {}); !folder.isEmpty())
    QDir::setCurrent(folder);
}

Ref<IStandardAttributeList> GetMergedAttributeList(const Ref<IInstanceData>& iInstance) {
  const Ref<IStandardAttributeList> own = iInstance->GetStandardAttributes();
  // The databases' own attribute lists join once databases are part of the program.
  return own ? Supports<IStandardAttributeList>(own->CloneList()) : Ref<IStandardAttributeList>();
}

QString FormatAttributeValueText(TAttributeKind iKind, const QString& iText) {
  if (iKind == akDate) {
    const QLocale locale;
    QDate date = locale.toDate(iText, QLocale::ShortFormat);
    // Two-digit years fall into the 100 years around now, not into the 1900s.
    if (date.isValid() && !locale.dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy")))
      while (date.year() < QDate::currentDate().year() - 50) date = date.addYears(100);
    if (date.isValid())
      return FormatDateTimeEx(QStringLiteral("ddddd"), EncodeDate(date.year(), date.month(), date.day()));
  } else if (iKind == akDateTime) {
    const TDateTime value = ISOToDateTime(iText, 0);
    if (value != 0) return FormatDateTimeEx(QStringLiteral("ddddd tt"), value);
  }
  return iText;
}
