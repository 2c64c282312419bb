/*
 * Helpers around an instance and its configuration, which fetch what they need on each call and
 * keep no state in between. Mail goes from SendEmail through ConfiguredEmail to
 * TSMTPSettings::Read, so each mail uses the settings stored at that moment.
 * CreateInstanceByClassID relies on FindClassByID and turns its empty result into an exception.
 * The two functions that walk the database list hold its read lock for the whole loop.
 */
#include "Classes/Instance/InstanceTools.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Instance/IDBClientDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IScriptingModule.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDir>
#include <QLocale>

#include <typeinfo>

void SaveExceptionBugReport(const Ref<IInstanceData>& iInstance, const std::exception& iError) {
  if (!iInstance->GetOptions().Contains(goDebugMode)) return;
  // One clock reading serves both the file name and the "Time" line, so the two agree.
  const TDateTime now = iInstance->FakeNow();
  // No separator is added here, so the root folder's text has to end with one.
  const QString folder = iInstance->GetRootFolder() + QStringLiteral("bugreports");
  const QString filename = folder + QStringLiteral("/bugreport-") +
                           FormatDateTimePlain(QStringLiteral("yyyymmdd-hhnnss-zzz"), now) +
                           QStringLiteral(".txt");
  // typeid on the polymorphic reference gives the type actually thrown, not std::exception; how
  // its name is spelled depends on the platform. The empty last entry makes join end the report
  // with a line break.
  const QStringList lines = {
      QStringLiteral("Time: ") + FormatDateTimePlain(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), now),
      QStringLiteral("Version: ") + FormatProgramVersion(true, true),
      QStringLiteral("Error: ") + QString::fromLatin1(typeid(iError).name()),
      QStringLiteral("Message: ") + QString::fromUtf8(iError.what()), QString()};
  const QByteArray report = lines.join(u'\n').toUtf8();
  // mkpath also succeeds for a folder that already exists. If the folder or the file can't be
  // written, the function returns before the log line, which therefore only names a saved report.
  if (!QDir().mkpath(folder)) return;
  try {
    SaveFileAtomically(filename, report);
  } catch (const EFileError&) {
    return;
  }
  if (const Ref<ILogger> logger = iInstance->GetLogger())
    logger->SystemLog(lcInfo, FormatText(Translate("Bug report saved as %s"), {filename}), false);
}

Ref<IFactoryClass> FindClassByID(const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iClassID) {
  for (const Ref<IFactoryClass>& theClass : iClasses)
    if (theClass->SupportsClassID(iClassID)) return theClass;
  return {};
}

Ref<IInterface> CreateInstanceByClassID(const Ref<IInstanceData>& iInstance,
                                        const std::vector<Ref<IFactoryClass>>& iClasses,
                                        const QString& iClassID) {
  if (const Ref<IFactoryClass> theClass = FindClassByID(iClasses, iClassID)) return theClass->CreateInstance(iInstance);
  throw Exception(FormatText(Translate("Unknown class: %s"), {iClassID}));
}

Ref<IFactoryClass> GetBestCueEditor(const Ref<IInstanceData>& iInstance, const TGUID& iGUID) {
  Ref<IFactoryClass> best;
  // The comparison is strict, so a later class of equal priority does not displace an earlier one:
  // of the priorities 1, 3, 3 the second class is returned.
  for (const Ref<IFactoryClass>& theClass : iInstance->GetFactory()->GetClasses(iGUID))
    if (!best || theClass->GetClassPriority() > best->GetClassPriority()) best = theClass;
  return best;
}

TNetSettings NetSettingsOf(IInstanceData& iInstance) {
  TNetSettings settings;
  // Without a configuration the time-out keeps the value that TNetSettings starts with.
  if (const Ref<IConfiguration> config = iInstance.GetConfig())
    settings.ReadTimeout =
        config->ReadInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("HTTPTimeout"),
                            TNetSettings::kDefaultReadTimeout);
  // The handler holds a plain pointer, so the settings do not keep the instance alive. It asks for
  // the logger at each error, which lets it use one set after this call; without a logger the
  // message is dropped.
  IInstanceData* instance = &iInstance;
  settings.ReportError = [instance](const QString& iMessage) {
    if (const Ref<ILogger> logger = instance->GetLogger()) logger->SystemLog(lcError, iMessage, false);
  };
  return settings;
}

namespace {

const QString kSMTPSection = QStringLiteral("SMTP");

}  // namespace

TSMTPSettings TSMTPSettings::Read(IConfiguration& iConfig) {
  const auto read = [&](const char* iKey, const QString& iDefault = {}) {
    return iConfig.ReadString(kInstanceCategory, kSMTPSection, QLatin1String(iKey), iDefault);
  };
  TSMTPSettings settings;
  settings.Host = read("Host");
  settings.Port = iConfig.ReadInteger(kInstanceCategory, kSMTPSection, QStringLiteral("Port"), kDefaultPort);
  // encNone is the fallback for text that is not a key of the enumeration.
  settings.Encryption = TEnum<TSMTPEncryption>::FromKey(read("Encryption"), encNone);
  settings.User = read("User");
  settings.Password = iConfig.ReadPassword(kInstanceCategory, kSMTPSection, QStringLiteral("Password"), {});
  settings.SenderAddress = read("SenderAddress", QStringLiteral("Trevalon@") + GetLocalComputerName());
  settings.DefaultRecipient = read("DefaultRecipient");
  return settings;
}

// Uses the same keys as Read, and WritePassword to match its ReadPassword. A sender address that
// Read derived from the computer name becomes stored text here and no longer follows a renamed
// computer.
void TSMTPSettings::Write(IConfiguration& ioConfig) const {
  const auto write = [&](const char* iKey, const QString& iValue) {
    ioConfig.WriteString(kInstanceCategory, kSMTPSection, QLatin1String(iKey), iValue);
  };
  write("Host", Host);
  ioConfig.WriteInteger(kInstanceCategory, kSMTPSection, QStringLiteral("Port"), Port);
  write("Encryption", TEnum<TSMTPEncryption>::ToKey(Encryption));
  write("User", User);
  ioConfig.WritePassword(kInstanceCategory, kSMTPSection, QStringLiteral("Password"), Password);
  write("SenderAddress", SenderAddress);
  write("DefaultRecipient", DefaultRecipient);
}

TSSLEmail ConfiguredEmail(IConfiguration& iConfig, const QString& iRecipient, const QString& iSubject,
                          const QString& iBody) {
  const TSMTPSettings settings = TSMTPSettings::Read(iConfig);
  TSSLEmail mail(settings.Host, settings.Port, settings.User, settings.Password);
  // The two flags together express the kind of encryption: encNone sets neither, encSTARTTLS sets
  // both, and any other kind sets edSSLConnection alone.
  mail.edSSLConnection = settings.Encryption != encNone;
  mail.edRequireTLS = settings.Encryption == encSTARTTLS;
  mail.edSenderEmail = settings.SenderAddress;
  mail.edToEmail = iRecipient.isEmpty() ? settings.DefaultRecipient : iRecipient;
  mail.edSubject = iSubject;
  mail.edBody = SplitTextLines(iBody);
  return mail;
}

void SendEmail(const Ref<IInstanceData>& iInstance, const QString& iRecipient, const QString& iSubject,
               const QString& iBody) {
  ConfiguredEmail(*iInstance->GetConfig(), iRecipient, iSubject, iBody).SendEmail();
}

void RunScriptFile(const Ref<IInstanceData>& iInstance, const QString& iFilename, const QString& iParameters) {
  // Passing true makes GetModule raise when the module is missing, so its result needs no check.
  // The script runs without a current playlist.
  GetModule<IScriptingModule>(iInstance, true)->RunScript(iFilename, iParameters, nullptr);
}

QString StandardActionListFilename(const QString& iConfigFolder, TStandardActionList iKind) {
  return iConfigFolder + QLatin1Char('/') + TEnum<TStandardActionList>::ToKey(iKind) +
         QStringLiteral("Actions.tra");
}

QString GetDefaultDirectory(IConfiguration& iConfig, TDefaultDirectory iKind, const QString& iDefault) {
  return iConfig.ReadString(QStringLiteral("defaultdirectories"), QStringLiteral("DefaultDirectories"),
                            TEnum<TDefaultDirectory>::ToKey(iKind), iDefault);
}

void ChangeToDefaultDirectory(const Ref<IInstanceData>& iInstance, TDefaultDirectory iKind) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  if (!config) return;
  // The empty default stands for a folder that is not configured, and the current folder then
  // stays as it is. A change affects relative paths on every thread of the process.
  if (const QString folder = GetDefaultDirectory(*config, iKind, {}); !folder.isEmpty())
    QDir::setCurrent(folder);
}

bool ResolveDBClientFile(const Ref<IInstanceData>& iInstance, const QString& iFilename, QString& oURL) {
  const Ref<IDatabaseList> databases = iInstance->GetDatabases();
  if (!databases) return false;
  // Keeps the count and the indexes valid during the loop. The lock is also held while a client
  // resolves the name.
  TReadGuard guard(*databases);
  for (int i = 0; i < databases->GetCount(); ++i)
    if (const Ref<IDBClientDatabase> client = Supports<IDBClientDatabase>(databases->GetItem(i)))
      if (client->ResolveDBUrl(iFilename, true, oURL)) return true;
  return false;
}

Ref<IStandardAttributeList> GetMergedAttributeList(const Ref<IInstanceData>& iInstance) {
  const Ref<IStandardAttributeList> own = iInstance->GetStandardAttributes();
  if (!own) return {};
  // Merging into a clone leaves the instance's own list untouched. Merge skips names already
  // present, so the instance's attribute wins over a database's, and an earlier database over a
  // later one: with "Genre" here and "genre" in a database, only "Genre" remains.
  const Ref<IStandardAttributeList> merged = Supports<IStandardAttributeList>(own->CloneList());
  if (const Ref<IDatabaseList> databases = iInstance->GetDatabases()) {
    TReadGuard guard(*databases);
    for (int i = 0; i < databases->GetCount(); ++i)
      if (const Ref<IStandardAttributeList> attributes = databases->GetItem(i)->GetStandardAttributes())
        merged->Merge(attributes);
  }
  return merged;
}

QString FormatAttributeValueText(TAttributeKind iKind, const QString& iText) {
  if (iKind == akDate) {
    const QLocale locale;
    // Qt reads a two-digit year as 19xx. In 2030 the limit is 1980, so "75" becomes 1975 and then
    // 2075, while "85" stays 1985. Where the locale's short format has four-digit years, the year
    // is kept as typed.
    QDate date = locale.toDate(iText, QLocale::ShortFormat);
    // Two-digit years fall into the 100 years around now, not into the 1900s.
    if (date.isValid() && !locale.dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy")))
      while (date.year() < QDate::currentDate().year() - 50) date = date.addYears(100);
    // Text that is not a date in the locale's short format falls through to the last return and is
    // shown as it is.
    if (date.isValid())
      return FormatDateTimeEx(QStringLiteral("ddddd"), EncodeDate(date.year(), date.month(), date.day()));
  } else if (iKind == akDateTime) {
    // Zero is the default passed for unreadable text as well as a possible value, so both cases
    // leave the text unchanged.
    const TDateTime value = ISOToDateTime(iText, 0);
    if (value != 0) return FormatDateTimeEx(QStringLiteral("ddddd tt"), value);
  }
  return iText;
}
