#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Services and values of a running instance, declared here so that every layer can hold the
// instance; their definitions come with the libraries that provide them.
class IAudioDeviceConfig;
class IAudioDeviceList;
class IConfiguration;
class IDatabaseList;
class IFactory;
class IFileManager;
class ILogger;
class IMessageDispatcher;
class IModuleList;
class IPersistentStorage;
class IPlaybackDeviceList;
class IBasePlaylistItem;
class IBaseRecycleBinPlaylist;
class IRecordDeviceList;
class IRemoteController;
class ISerialPortManager;
class IStandardAttributeList;
class IStrings;

template <class E>
class TEnumSet;

enum TInstanceConfigPart : int;
enum TGlobalOption : int;
enum TTrevalonFeature : int;
enum TRepositoryItem : int;
enum TAudioDeviceType : int;

using TInstanceConfigParts = TEnumSet<TInstanceConfigPart>;
using TGlobalOptions = TEnumSet<TGlobalOption>;
using TTrevalonFeatures = TEnumSet<TTrevalonFeature>;

// The numbers of playlists, players per playback control and cart players of an instance.
struct TPlayoutConfig {
  int PlaybackControlCount = 0;
  std::vector<int> PlayerCount;
  int CartPlayerCount = 0;
};

// Logical region (index) to the physical region it plays in.
using TRegionMappingArray = std::array<std::uint8_t, 256>;

// A piece of code handed to ExecuteAsync.
class IRunnable : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6C1F0A52-3E8B-4C2D-9A47-1B5E7D30C6F4}"_guid;
  virtual void Run() = 0;
};

// The running instance as its objects see it: its identity, folders, settings and services. Every
// service getter returns the object the instance created, the same from the end of the instance's
// creation until Finalize; GetDisabledModules and GetRegionNames return copies. Thread-safe.
class IInstanceData : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A3D5C7E1-5B2F-4E69-8C14-7F0B2A9D6E38}"_guid;

  virtual QString GetProductName() = 0;
  // The program version; oBetaName becomes empty.
  virtual void GetProductVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild,
                                 QString& oBetaName) = 0;
  virtual QString GetName() = 0;
  virtual void SetName(const QString& iName) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iDescription) = 0;
  virtual TInstanceConfigParts GetConfigParts() = 0;
  virtual TPlayoutConfig GetPlayoutConfig() = 0;
  // Ends with a path delimiter.
  virtual QString GetRootFolder() = 0;
  virtual QString GetConfigFolder() = 0;
  virtual QString GetInstanceName() = 0;
  virtual QString GetIconText() = 0;
  virtual Ref<IConfiguration> GetConfig() = 0;
  virtual Ref<IFactory> GetFactory() = 0;
  virtual QString GetIconFolder() = 0;
  virtual TGlobalOptions GetOptions() = 0;
  virtual void SetOptions(const TGlobalOptions& iOptions) = 0;
  // A new item made from the repository file of that kind, or none.
  virtual Ref<IBasePlaylistItem> GetRepositoryItem(TRepositoryItem iItem) = 0;
  virtual Ref<ISerialPortManager> GetSerialPortManager() = 0;
  virtual Ref<IModuleList> GetModules() = 0;
  // Registered but not loaded modules as "class ID=description".
  virtual Ref<IStrings> GetDisabledModules() = 0;
  virtual Ref<IRemoteController> GetRemoteController() = 0;
  virtual Ref<IDatabaseList> GetDatabases() = 0;
  virtual Ref<IFileManager> GetFileManager() = 0;
  virtual int GetActiveRegionCount() = 0;
  virtual Ref<IStrings> GetRegionNames() = 0;
  // Region names with generated names for the unnamed ones.
  virtual Ref<IStrings> GetEffectiveRegionNames(bool iAll) = 0;
  virtual TRegionMappingArray GetRegionMapping() = 0;
  virtual TTrevalonFeatures GetFeatures() = 0;
  // The instance's one recycle bin (IRecycleBinPlaylist of the playlist layer); none before the
  // modules are initialised.
  virtual Ref<IBaseRecycleBinPlaylist> GetRecycleBin() = 0;
  virtual Ref<IStandardAttributeList> GetStandardAttributes() = 0;
  virtual QString GetRuntimeData(const QString& iKey) = 0;
  virtual void SetRuntimeData(const QString& iKey, const QString& iValue) = 0;
  // The offset added to the system clock, in days.
  virtual TDateTime GetTimeCorrection() = 0;
  virtual void SetTimeCorrection(TDateTime iCorrection) = 0;
  // The instance's clock: local time plus the time correction.
  virtual TDateTime FakeNow() = 0;
  virtual QString GetTempDir() = 0;
  // A new unique temporary file name with that extension.
  virtual QString GetTempFilename(const QString& iExtension) = 0;
  virtual Ref<IStrings> GetCommandList() = 0;
  virtual Ref<IAudioDeviceList> GetAudioDevices(TAudioDeviceType iDeviceType) = 0;
  virtual Ref<IPlaybackDeviceList> GetPlaybackDevices() = 0;
  virtual Ref<IAudioDeviceConfig> GetDeviceConfig() = 0;
  virtual Ref<IRecordDeviceList> GetRecordDevices() = 0;
  virtual Ref<ILogger> GetLogger() = 0;
  virtual Ref<IMessageDispatcher> GetMessageDispatcher() = 0;
  virtual bool GetOnAir() = 0;
  // SetOnAirEx with an empty source.
  virtual void SetOnAir(bool iOnAir) = 0;
  // Changes the on-air mode; the change is announced with the source that caused it (a remote, a
  // command text, the GUI).
  virtual void SetOnAirEx(bool iOnAir, const QString& iSource) = 0;
  // Load and unload the modules and the configured services.
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  // Announce the instance's start-up and shutdown.
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
  virtual TTimeValue GetDefaultFadeDuration() = 0;
  virtual void SetDefaultFadeDuration(TTimeValue iDuration) = 0;
  virtual TTimeValue GetEndMonDuration() = 0;
  virtual void SetEndMonDuration(TTimeValue iDuration) = 0;
  // The counts of open PFL outputs (player and non-player); each returns the count after the
  // operation. Decrementing a count of 0 raises "Assertion failure" and changes nothing.
  virtual int IncPFLCount() = 0;
  virtual int DecPFLCount() = 0;
  virtual int GetPFLCount() = 0;
  virtual int IncExtPFLCount() = 0;
  virtual int DecExtPFLCount() = 0;
  virtual int GetExtPFLCount() = 0;
  // Runs the code later on the instance's own execution thread.
  virtual void ExecuteAsync(const Ref<IRunnable>& iCode) = 0;
  // Sends a message to the other running instances.
  virtual void SendNetworkMessage(const QString& iType, const Ref<IPersistentStorage>& iData) = 0;
};
