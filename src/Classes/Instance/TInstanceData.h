#pragma once

#include "Classes/Instance/CommandDeclarations.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/IMutex.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Instance/IBaseRecycleBinPlaylist.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Serial/ISerialPortManager.h"

#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TFactory;
class TInstanceObjectClass;
class TMessageDispatcher;
class TMessageQueue;
class TObserveAdapter;
class TLogger;
class INetworkSyncModule;
class TRemoteController;
class TStandardAttributeList;

// What a running instance is created with.
struct TInstanceArguments {
  QString RootFolder;
  TInstanceConfigParts ConfigParts;
  QString IconText;
  QString InstanceName;
  // The module classes to load, in loading order.
  std::vector<const TInstanceObjectClass*> ModuleClasses;
};

// The running instance: the object every other object of a front end is bound to, holding the
// services and the instance-wide state. Created by the main window, initialised once (modules,
// then the services' configuration), finalised once (services off, modules finalised in reverse
// order, services released) and then freed; between Finalize and freeing only the message
// dispatcher remains. Its own queue is served by the "DispatchThread", ExecuteAsync by a
// "MessageThread TInstanceData" of lower priority. Thread-safe.
class TInstanceData : public virtual IInstanceData, public virtual IObservable {
public:
  // The commands the instance carries out itself (on air, off air, the system log).
  static TCommandDeclarations Commands();

  static Ref<TInstanceData> Create(const TInstanceArguments& iArguments);

  void AddRef() const noexcept override;
  void Release() const noexcept override;

  QString GetProductName() override;
  void GetProductVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild, QString& oBetaName) override;
  QString GetName() override;
  void SetName(const QString& iName) override;
  QString GetDescription() override;
  void SetDescription(const QString& iDescription) override;
  TInstanceConfigParts GetConfigParts() override { return fConfigParts; }
  TPlayoutConfig GetPlayoutConfig() override;
  QString GetRootFolder() override { return fRootFolder; }
  QString GetConfigFolder() override { return fConfigFolder; }
  QString GetInstanceName() override { return fInstanceName; }
  QString GetIconText() override { return fIconText; }
  Ref<IConfiguration> GetConfig() override;
  Ref<IFactory> GetFactory() override;
  QString GetIconFolder() override;
  TGlobalOptions GetOptions() override;
  void SetOptions(const TGlobalOptions& iOptions) override;
  Ref<IBasePlaylistItem> GetRepositoryItem(TRepositoryItem iItem) override;
  Ref<ISerialPortManager> GetSerialPortManager() override;
  Ref<IModuleList> GetModules() override;
  Ref<IStrings> GetDisabledModules() override;
  Ref<IRemoteController> GetRemoteController() override;
  Ref<IDatabaseList> GetDatabases() override;
  Ref<IFileManager> GetFileManager() override;
  int GetActiveRegionCount() override;
  Ref<IStrings> GetRegionNames() override;
  Ref<IStrings> GetEffectiveRegionNames(bool iAll) override;
  TRegionMappingArray GetRegionMapping() override;
  TTrevalonFeatures GetFeatures() override;
  Ref<IBaseRecycleBinPlaylist> GetRecycleBin() override;
  Ref<IStandardAttributeList> GetStandardAttributes() override;
  QString GetRuntimeData(const QString& iKey) override;
  void SetRuntimeData(const QString& iKey, const QString& iValue) override;
  TDateTime GetTimeCorrection() override;
  void SetTimeCorrection(TDateTime iCorrection) override;
  TDateTime FakeNow() override;
  QString GetTempDir() override { return fTempDir; }
  QString GetTempFilename(const QString& iExtension) override;
  Ref<IStrings> GetCommandList() override;
  Ref<IAudioDeviceList> GetAudioDevices(TAudioDeviceType iDeviceType) override;
  Ref<IPlaybackDeviceList> GetPlaybackDevices() override;
  Ref<IAudioDeviceConfig> GetDeviceConfig() override;
  Ref<IRecordDeviceList> GetRecordDevices() override;
  Ref<ILogger> GetLogger() override;
  Ref<IMessageDispatcher> GetMessageDispatcher() override;
  bool GetOnAir() override;
  void SetOnAir(bool iOnAir) override { SetOnAirEx(iOnAir, {}); }
  void SetOnAirEx(bool iOnAir, const QString& iSource) override;
  void Initialize() override;
  void Finalize() override;
  void Startup() override;
  void Shutdown() override;
  TTimeValue GetDefaultFadeDuration() override;
  void SetDefaultFadeDuration(TTimeValue iDuration) override;
  TTimeValue GetEndMonDuration() override;
  void SetEndMonDuration(TTimeValue iDuration) override;
  int IncPFLCount() override;
  int DecPFLCount() override;
  int GetPFLCount() override;
  int IncExtPFLCount() override;
  int DecExtPFLCount() override;
  int GetExtPFLCount() override;
  void ExecuteAsync(const Ref<IRunnable>& iCode) override;
  void SendNetworkMessage(const QString& iType, const Ref<IPersistentStorage>& iData) override;

  // IObservable, through the observe adapter.
  void AddObserver(TMessageHandle iHandle) override;
  void RemoveObserver(TMessageHandle iHandle) override;
  std::int64_t GetObjectID() override;

  // Reports to the logger (also to the log interfaces); nothing after Finalize.
  void SystemLog(TLogCategory iCategory, const QString& iText);

  // The instance's own queue (tests post to it directly).
  TMessageHandle GetMessageHandle() const;

protected:
  explicit TInstanceData(const TInstanceArguments& iArguments);
  ~TInstanceData() override;

  virtual void HandleMessage(const Ref<IBaseMessage>& iMessage);
  virtual void DoProcessAsyncMessage(const Ref<IBaseMessage>& iMessage);

private:
  // A copy of the field taken under the instance's lock.
  template <class T>
  T Locked(const T& iField) const {
    TMutexLock lock(fMutex);
    return iField;
  }
  // Whether the logger logs a playback on the device: one that exists and is not muted.
  bool IsPlaybackDeviceLogged(const QString& iDeviceID);
  // The settings of category "Trevalon" read at creation.
  void ReadSettings();
  void ReadRegions();
  // None after Finalize.
  Ref<TObserveAdapter> ObserveAdapter();
  // Sends one of the instance's messages to its observers and the type's subscribers.
  void Broadcast(const QString& iMessageType, const QVariantList& iValues = {});
  // Moves a PFL count by one; 0 to 1 and 1 to 0 send the messages and start the action lists.
  int ChangePFLCount(int& ioCount, int iDelta, const char* iOnMessage, const char* iOffMessage,
                     TStandardActionList iOnList, TStandardActionList iOffList);
  // Starts one of the standard action lists without waiting.
  void StartStandardActionList(TStandardActionList iKind);

  mutable std::atomic<int> fRefCount{1};
  std::unique_ptr<TMessageDispatcher> fMessageDispatcher;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  std::unique_ptr<TMessageQueue> fAsyncExecutionMessageQueue;
  const Ref<IMutex> fMutex = CreateMutex();
  const TInstanceConfigParts fConfigParts;
  QString fName;
  QString fDescription;
  const QString fRootFolder;
  const QString fConfigFolder;
  QString fInstanceName;
  QString fIconText;
  QString fTempDir;
  // The temporary files named for this instance, deleted at its end if they are still there (a
  // cached copy of a played item that was never released would stay in the shared folder).
  std::vector<QString> fTempFilenames;
  // Its own lock: forgetting the names of deleted files asks the file system, never under fMutex.
  std::mutex fTempFilenamesMutex;
  static constexpr std::size_t kRememberedTempFilenames = 4096;
  void RemoveTempFiles();
  std::unique_ptr<TFactory> fFactory;
  Ref<IConfiguration> fConfig;
  TGlobalOptions fOptions;
  QString fIconFolder;
  TTimeValue fDefaultFadeDuration = 2.0;
  TTimeValue fEndMonDuration = 10.0;
  bool fOnAir = false;
  const std::vector<const TInstanceObjectClass*> fModuleClasses;
  Ref<IModuleList> fModules;
  Ref<IStrings> fDisabledModules;
  Ref<TRemoteController> fRemoteController;
  // The network synchronisation module when one is loaded: observed, and the way out of
  // SendNetworkMessage. Set once in Initialize.
  Ref<INetworkSyncModule> fNetworkSync;
  Ref<IFileManager> fFileManager;
  Ref<IStrings> fRegionNames;
  TTrevalonFeatures fFeatures;
  std::mutex fTimeCorrectionMutex;
  TDateTime fTimeCorrection = 0;
  Ref<TStandardAttributeList> fStandardAttributes;
  // Made by the class a module registers under IBaseRecycleBinPlaylist, once the modules are in.
  Ref<IBaseRecycleBinPlaylist> fRecycleBin;
  // Made by the class a module registers under IDatabaseList, once the modules are in; loaded from
  // the category "database".
  Ref<IDatabaseList> fDatabases;
  Ref<IAudioDeviceConfig> fDeviceConfig;
  Ref<TLogger> fLogger;
  Ref<ISerialPortManager> fSerialPortManager;
  Ref<IPlaybackDeviceList> fPlaybackDevices;
  Ref<IRecordDeviceList> fRecordDevices;
  Ref<TObserveAdapter> fObserveAdapter;
  Ref<IStrings> fRuntimeData;
  int fPFLCount = 0;
  int fExtPFLCount = 0;
  int fActiveRegionCount = 0;
  TRegionMappingArray fRegionMapping{};
};
