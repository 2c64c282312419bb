#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Net/TNetSettings.h"
#include "Classes/Net/TSSLEmail.h"

#include <QString>

#include <exception>
#include <vector>

class IFactoryClass;
class IStandardAttributeList;

// The first loaded module (in module order) that implements I; none, or "Module not found" when
// iRequired.
template <class I>
Ref<I> GetModule(const Ref<IInstanceData>& iInstance, bool iRequired) {
  if (const Ref<IModuleList> modules = iInstance->GetModules())
    for (int i = 0; i < modules->GetCount(); ++i)
      if (Ref<I> module = Supports<I>(modules->GetItem(i))) return module;
  if (iRequired) throw Exception(Translate("Module not found"));
  return {};
}

// The scripting module (GetModule, required) runs the script file to its end on the calling thread
// with the parameters; load, compile and run errors raise.
void RunScriptFile(const Ref<IInstanceData>& iInstance, const QString& iFilename, const QString& iParameters);

// In debug mode (goDebugMode in the instance's options): writes a report of the error being handled
// (time, program version, error type and message) to a new file in the folder "bugreports" of the
// root folder and logs "Bug report saved as %s"; otherwise nothing. Never raises.
void SaveExceptionBugReport(const Ref<IInstanceData>& iInstance, const std::exception& iError);

// The first class that accepts the class ID (aliases included); none when no class does.
Ref<IFactoryClass> FindClassByID(const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iClassID);
// A new object of FindClassByID's class; "Unknown class: %s" when no class accepts the ID.
Ref<IInterface> CreateInstanceByClassID(const Ref<IInstanceData>& iInstance,
                                        const std::vector<Ref<IFactoryClass>>& iClasses,
                                        const QString& iClassID);
// Among the classes registered under the GUID, the one of highest class priority (the first of
// equal ones); none when nothing is registered.
Ref<IFactoryClass> GetBestCueEditor(const Ref<IInstanceData>& iInstance, const TGUID& iGUID);

// The settings of the instance's HTTP, FTP and mail clients: the read time-out "HTTPTimeout" of the
// main configuration's options (milliseconds, default 10000) and errors of asynchronous requests
// ("HTTP call to %s failed: %s") into the system log. The instance must outlive the clients.
TNetSettings NetSettingsOf(IInstanceData& iInstance);

// The SMTP server of the main configuration's section "SMTP": "Host", "Port" (25), "Encryption"
// (None/STARTTLS/SSL), "User", "Password" (stored encoded), "SenderAddress" (Trevalon@<computer
// name>) and "DefaultRecipient".
struct TSMTPSettings {
  static constexpr int kDefaultPort = 25;

  QString Host;
  int Port = kDefaultPort;
  TSMTPEncryption Encryption = encNone;
  QString User;
  QString Password;
  QString SenderAddress;
  QString DefaultRecipient;

  static TSMTPSettings Read(IConfiguration& iConfig);
  void Write(IConfiguration& ioConfig) const;
};

// A plain-text mail through the SMTP server of TSMTPSettings; an empty recipient is its
// "DefaultRecipient". SendEmail sends it; errors (ENetError) propagate.
TSSLEmail ConfiguredEmail(IConfiguration& iConfig, const QString& iRecipient, const QString& iSubject,
                          const QString& iBody);
void SendEmail(const Ref<IInstanceData>& iInstance, const QString& iRecipient, const QString& iSubject,
               const QString& iBody);

// The file of a standard action list: the configuration folder, the kind's key and "Actions.tra"
// ("config/OnAirActions.tra").
QString StandardActionListFilename(const QString& iConfigFolder, TStandardActionList iKind);

// Configuration category "defaultdirectories", section "DefaultDirectories", the kind's key.
QString GetDefaultDirectory(IConfiguration& iConfig, TDefaultDirectory iKind, const QString& iDefault);
// Makes the configured folder of the kind the process's current folder; errors are ignored.
void ChangeToDefaultDirectory(const Ref<IInstanceData>& iInstance, TDefaultDirectory iKind);

// The URL of a "dbserver:" name from the first database client that knows it (the absolute URL,
// with credentials); false when none does.
bool ResolveDBClientFile(const Ref<IInstanceData>& iInstance, const QString& iFilename, QString& oURL);

// A copy of the instance's standard attributes merged with those of its databases.
Ref<IStandardAttributeList> GetMergedAttributeList(const Ref<IInstanceData>& iInstance);
// The display text of an attribute value: dates in the short date format, ISO date-times other than
// zero as short date and long time; everything else unchanged.
QString FormatAttributeValueText(TAttributeKind iKind, const QString& iText);
