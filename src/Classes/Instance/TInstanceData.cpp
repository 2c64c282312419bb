/*
 * Builds, configures and tears down the object that owns the services of a running instance. The
 * constructor creates the services from the stored configuration, Initialize loads the modules and
 * adds what only they can supply, and Finalize takes it all down again while the object itself
 * lives on until its last reference goes. Most accessors copy a field under fMutex, so a caller's
 * reference keeps a service alive even if Finalize empties the field meanwhile. Afterwards those
 * accessors return null, which callers have to expect. Calls into services during teardown are
 * mostly made on local copies or outside the lock.
 */
#include "Classes/Instance/TInstanceData.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Devices/AudioDeviceServices.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Files/TFileManager.h"
#include "Classes/Files/TFileServices.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/INetworkSyncModule.h"
#include "Classes/Instance/IPlaylistItemFileSource.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TFactory.h"
#include "Classes/Instance/TModuleList.h"
#include "Classes/Instance/TObserveAdapter.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Instance/TStandardAttributeList.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TInstanceObjectClass.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Objects/TOwnedJobWorkers.h"
#include "Classes/Serial/SerialPortServices.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kInstanceClassName = QStringLiteral("TInstanceData");
const QString kDatabaseCategory = QStringLiteral("database");
constexpr std::uint32_t kLoggerDrainTime = 5000;

// Adds the slash only where it is missing: "/srv/radio" and "/srv/radio/" both give "/srv/radio/".
// An empty folder becomes "/".
QString WithTrailingDelimiter(const QString& iFolder) {
  return iFolder.endsWith(QLatin1Char('/')) ? iFolder : iFolder + QLatin1Char('/');
}

}  // namespace

// The count starts at 1, rises to 2 with result and returns to 1 with the subtraction, not
// counting references that services keep. Taking result first means the count never passes through
// 0, where a service's own AddRef and Release on another thread would delete the object.
Ref<TInstanceData> TInstanceData::Create(const TInstanceArguments& iArguments) {
  auto* instance = new TInstanceData(iArguments);
  Ref<TInstanceData> result(instance);
  // Ends the hold of construction, during which services took and dropped references to it.
  instance->fRefCount.fetch_sub(1, std::memory_order_acq_rel);
  return result;
}

// Relaxed order is enough because whoever adds a reference already holds one, so the object cannot
// vanish meanwhile.
void TInstanceData::AddRef() const noexcept {
  fRefCount.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the count before the subtraction, so 1 marks the last reference. The
// acquire-release order makes writes by threads that released earlier visible before the delete.
void TInstanceData::Release() const noexcept {
  if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Members are initialised in the order the header declares them, not in the order of this list.
// fConfigFolder is built from fRootFolder and therefore has to stay declared after it.
TInstanceData::TInstanceData(const TInstanceArguments& iArguments)
    : fConfigParts(iArguments.ConfigParts),
      fRootFolder(WithTrailingDelimiter(iArguments.RootFolder)),
      fConfigFolder(fRootFolder + QStringLiteral("config")),
      fInstanceName(iArguments.InstanceName),
      fIconText(iArguments.IconText),
      fModuleClasses(iArguments.ModuleClasses) {
  // The count already stands at 1 here, so dropping this reference brings it back to 1 and deletes
  // nothing, whether the constructor ends normally or by an exception.
  const Ref<IInstanceData> self(this);
  fConfig = MakeRef<TIniFileConfiguration>(fConfigFolder);
  // A name given in the arguments wins; the stored one is only the fallback, and without either
  // the name stays empty. The icon text follows the same rule.
  if (fInstanceName.isEmpty())
    fInstanceName =
        fConfig->ReadString(kInstanceCategory, QStringLiteral("Instance"), QStringLiteral("Name"), {});
  if (fIconText.isEmpty())
    fIconText =
        fConfig->ReadString(kInstanceCategory, QStringLiteral("Instance"), QStringLiteral("IconText"), {});

  // The dispatcher takes no priority of its own; a negative one is still refused as the stored
  // configuration's error.
  if (fConfig->ReadInteger(kInstanceCategory, kInstanceOptionsSection,
                           QStringLiteral("DispatchThreadPriority"), 2) < 0)
    throw ERangeError(Translate("Range check error"));
  fMessageDispatcher = std::make_unique<TMessageDispatcher>();
  fMessageQueue = std::make_unique<TDefaultMessageQueue>(self, false, kInstanceClassName);
  // The handlers of both queues hold a bare this, not a reference. The queues must therefore be
  // destroyed while the instance still exists, which Finalize does.
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { HandleMessage(iMessage); });
  fAsyncExecutionMessageQueue =
      std::make_unique<TThreadMessageQueue>(self, tpLower, false, kInstanceClassName);
  fAsyncExecutionMessageQueue->SetHandlers(
      [this](const Ref<IBaseMessage>& iMessage) { DoProcessAsyncMessage(iMessage); });
  fObserveAdapter = MakeRef<TObserveAdapter>(self);
  fSerialPortManager = CreateSerialPortManager(self);

  SetProcessPriorityIndex(
      fConfig->ReadInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("PriorityClass"), 3));
  ReadSettings();

  fFactory = std::make_unique<TFactory>(this);
  // The extensions are separated by spaces, and empty parts are skipped: "abc  def" with two
  // spaces registers "abc" and "def", and a missing entry registers nothing.
  for (const QString& extension :
       fConfig
           ->ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("ExtraFileExtensions"), {})
           .split(QLatin1Char(' '), Qt::SkipEmptyParts))
    fFactory->RegisterAudioFileExtension(extension);

  fModules = MakeRef<TModuleList>();
  fDisabledModules = MakeRef<TStringsAdapter>();
  fLogger = MakeRef<TLogger>(self, TLoggerServices{fConfig, [this](const QString& iDeviceID) {
                                                     return IsPlaybackDeviceLogged(iDeviceID);
                                                   }});
  fRemoteController = MakeRef<TRemoteController>(self);
  fRemoteController->DeclareCommands(QStringLiteral("Station"), Commands());
  TFileServices fileServices = TFileServices::ForInstance(self);
  // Logging goes through the instance instead of a logger reference, so that lines sent after
  // Finalize has taken the logger out are dropped by SystemLog.
  fileServices.SystemLog = [this](TLogCategory iCategory, const QString& iText) {
    SystemLog(iCategory, iText);
  };
  fileServices.ResolveDBClientFile = [this](const QString& iName, QString& oResolved) {
    return ::ResolveDBClientFile(Ref<IInstanceData>(this), iName, oResolved);
  };
  fileServices.Net = NetSettingsOf(*this);
  fFileManager = CreateFileManager(self, fileServices);
  fRegionNames = MakeRef<TStringsAdapter>();
  fStandardAttributes = MakeRef<TStandardAttributeList>(self);
  fRuntimeData = MakeRef<TStringsAdapter>();
  ReadRegions();

  fPlaybackDevices = CreatePlaybackDeviceList(self);
  fRecordDevices = CreateRecordDeviceList(self);
  fDeviceConfig = CreateAudioDeviceConfig(self, [this](const QString& iText) { SystemLog(lcWarning, iText); });

  // The set is written as all values minus one, so a feature added to the enumeration later is
  // included without a change here.
  fFeatures = TTrevalonFeatures::FromConfig(
      *fConfig, kInstanceCategory, QStringLiteral("EnabledFeatures"),
      TTrevalonFeatures::AllValues() - TTrevalonFeatures{mfDirectoryContextMenu});

  // The logger exists by now, but its LoadConfig runs only in Initialize.
  SystemLog(lcInfo, FormatText(Translate("%s Version %s is starting..."),
                               {GetProductName(), FormatProgramVersion(true, true)}));
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions. It does not call Finalize; that has to happen before
// the last reference goes.
TInstanceData::~TInstanceData() = default;

// Answers false when the device list is gone or when the ID does not lead to a playback device.
bool TInstanceData::IsPlaybackDeviceLogged(const QString& iDeviceID) {
  // The device lists come after the logger and go before it: ask for them each time.
  const Ref<IPlaybackDeviceList> devices = GetPlaybackDevices();
  const Ref<IPlaybackDevice> device =
      devices ? Supports<IPlaybackDevice>(devices->FindByID(iDeviceID)) : Ref<IPlaybackDevice>();
  return device && !device->IsMuted();
}

// The modules come first because the recycle bin and the database list are created from classes
// that modules register. A second call would load every module again into the same list.
void TInstanceData::Initialize() {
  for (const TInstanceObjectClass* moduleClass : fModuleClasses) {
    SystemLog(lcStatus, FormatText(Translate("Loading module %s..."), {moduleClass->ClassID()}));
    const Ref<IModule> module = Supports<IModule>(moduleClass->CreateInstance(Ref<IInstanceData>(this)));
    // Added before its own Initialize, so the module is already found through GetModules while it
    // initialises, and Finalize reaches it even if that call throws.
    fModules->Add(module);
    module->Initialize();
  }
  // Both objects are optional: if creation yields nothing, the field stays null and the accessor
  // returns null.
  const Ref<IBaseRecycleBinPlaylist> recycleBin =
      Supports<IBaseRecycleBinPlaylist>(fFactory->TryCreateObject(IBaseRecycleBinPlaylist::IID, 0));
  // Created and configured through a local before the field is set, so GetDatabases never hands
  // out a list without its configuration.
  const Ref<IDatabaseList> databases =
      Supports<IDatabaseList>(fFactory->TryCreateObject(IDatabaseList::IID, 0));
  if (databases)
    databases->SetConfig(fConfig->ReadMultiSectionValues(kDatabaseCategory, databases->GetSectionPrefix()));
  // Held to the end of the method: accessors on other threads that take the lock wait until the
  // services below are configured.
  TMutexLock lock(fMutex);
  fRecycleBin = recycleBin;
  fDatabases = databases;
  fRemoteController->SetConfig(
      fConfig->ReadMultiSectionValues(QStringLiteral("remote"), QStringLiteral("Remote")));
  fLogger->LoadConfig();
  fStandardAttributes->LoadForInstance(fConfigFolder, *fConfig);
  // From here on the controller's messages reach HandleMessage through the queue. Finalize ends
  // the observation before it destroys the queue.
  fMessageQueue->BeginObserve(fRemoteController.Get());
  fNetworkSync = GetModule<INetworkSyncModule>(Ref<IInstanceData>(this), false);
  if (const Ref<IObservable> observed = Supports<IObservable>(fNetworkSync))
    fMessageQueue->BeginObserve(observed.Get());
}

// The order matters: background jobs are cancelled, the services switched off, the queues
// destroyed, the modules finalised, and only then are the services released. The null tests let a
// second call pass over what the first has already released.
void TInstanceData::Finalize() {
  // The import's analyses and the cart loads use the modules and the services: none may start once
  // they finalise.
  TOwnedJobWorkers::CancelAllFor(static_cast<const IInstanceData*>(this));
  // A local copy, so the field stays set and modules can still reach the databases while they
  // finalise.
  Ref<IDatabaseList> databases = Locked(fDatabases);
  if (databases) databases->SetActive(false);
  if (fRemoteController) fRemoteController->SetActive(false);
  if (fLogger) fLogger->GetLogInterfaces()->SetActive(false);
  if (fRemoteController) fMessageQueue->EndObserve(fRemoteController.Get());
  Ref<INetworkSyncModule> networkSync;
  {
    // The lock covers only the move out of the field; the observation is ended after it is
    // released.
    TMutexLock lock(fMutex);
    networkSync = std::move(fNetworkSync);
  }
  if (const Ref<IObservable> observed = Supports<IObservable>(networkSync))
    fMessageQueue->EndObserve(observed.Get());
  // Destroyed before the modules finalise, so that neither queue calls a handler while modules are
  // going down. EndObserve is called on the queue and therefore has to come earlier.
  fMessageQueue.reset();
  fAsyncExecutionMessageQueue.reset();
  if (databases) databases->Clear();
  // Drops the local reference now, so that it does not keep the list alive past the release of the
  // services further down.
  databases = {};
  if (fRemoteController) fRemoteController->Clear();
  if (fLogger) fLogger->GetLogInterfaces()->Clear();
  Ref<IAudioDeviceConfig> deviceConfig;
  {
    // Emptied ahead of the other services, so GetDeviceConfig already returns null while the
    // modules finalise.
    TMutexLock lock(fMutex);
    deviceConfig = std::move(fDeviceConfig);
  }
  deviceConfig = {};

  if (fModules) {
    // Runs from last to first: with three modules the indexes are 2, 1, 0, so each module
    // finalises while those loaded before it are still up.
    for (int i = fModules->GetCount() - 1; i >= 0; --i) {
      const Ref<IModule> module = fModules->GetItem(i);
      SystemLog(lcStatus, FormatText(Translate("Finalizing module %s..."), {module->GetObjectClassID()}));
      module->Finalize();
    }
  }
  // Those of loads that ran while the modules finalised.
  TOwnedJobWorkers::CancelAllFor(static_cast<const IInstanceData*>(this));
  // What was logged until now still reaches the log file and the log interfaces.
  if (fLogger) fLogger->WaitUntilHandled(kLoggerDrainTime);

  // Released outside the lock: their destructors may wait for handlers that use the instance.
  std::vector<Ref<IInterface>> services;
  std::unique_ptr<TFactory> factory;
  {
    TMutexLock lock(fMutex);
    // The braces move the fields into temporaries, from which the vector copies. The temporaries
    // die under the lock, but the vector still holds a reference to each service, so no destructor
    // runs here. fDisabledModules and fRegionNames are left out, and their accessors, which do not
    // test for null, keep working.
    services = {std::move(fRemoteController), std::move(fPlaybackDevices),   std::move(fRecordDevices),
                std::move(fModules),          std::move(fFileManager),       std::move(fRecycleBin), std::move(fDatabases),
                std::move(fStandardAttributes),
                std::move(fConfig),           std::move(fSerialPortManager), std::move(fLogger),
                std::move(fObserveAdapter)};
    factory = std::move(fFactory);
  }
  services.clear();
  factory.reset();
  // Comes last, when the instance has let go of the services that may have used such files.
  RemoveTempFiles();
}

QString TInstanceData::GetProductName() {
  return QStringLiteral("Trevalon");
}

// The beta name is always returned empty.
void TInstanceData::GetProductVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild,
                                      QString& oBetaName) {
  const TProgramVersion version = GetProgramVersion();
  oMajor = version.Major;
  oMinor = version.Minor;
  oRelease = version.Release;
  oBuild = version.Build;
  oBetaName.clear();
}

// Locked cannot serve here because a unique_ptr cannot be copied; the pointer is wrapped under the
// lock instead, since Finalize moves it out under the same lock.
Ref<IFactory> TInstanceData::GetFactory() {
  TMutexLock lock(fMutex);
  return Ref<IFactory>(fFactory.get());
}

QString TInstanceData::GetIconFolder() {
  return Locked(fIconFolder);
}

TGlobalOptions TInstanceData::GetOptions() {
  return Locked(fOptions);
}

void TInstanceData::SetOptions(const TGlobalOptions& iOptions) {
  TMutexLock lock(fMutex);
  fOptions = iOptions;
}

// Null means that no file is configured for this item. A configured file with no class to load it
// raises an exception instead, so the caller can tell the two cases apart.
Ref<IBasePlaylistItem> TInstanceData::GetRepositoryItem(TRepositoryItem iItem) {
  const QString key = TEnum<TRepositoryItem>::ToKey(iItem);
  const QString filename = GetConfig()->ReadString(kInstanceCategory, QStringLiteral("Repository"), key, {});
  if (filename.isEmpty()) return {};
  // Items from files need the playlist model, whose module registers the way there.
  const Ref<IPlaylistItemFileSource> source =
      Supports<IPlaylistItemFileSource>(GetFactory()->TryCreateObject(IPlaylistItemFileSource::IID, 0));
  if (!source)
    throw Exception(FormatText(
        Translate("Playlist items are not available: the repository item %s (%s) cannot be created"),
        {key, filename}));
  // Every import task but the database lookup, made anew on every call.
  TFileImportTasks tasks = TFileImportTasks::AllValues();
  tasks.Exclude(fitDatabaseLookup);
  return source->CreatePlaylistItemFromFile(filename, tasks);
}

Ref<IModuleList> TInstanceData::GetModules() {
  return Locked(fModules);
}

// Returns a copy, so changes made by the caller do not reach the instance's own list.
Ref<IStrings> TInstanceData::GetDisabledModules() {
  return fDisabledModules->Clone();
}

Ref<IDatabaseList> TInstanceData::GetDatabases() {
  return Locked(fDatabases);
}

Ref<IBaseRecycleBinPlaylist> TInstanceData::GetRecycleBin() {
  return Locked(fRecycleBin);
}

Ref<IStandardAttributeList> TInstanceData::GetStandardAttributes() {
  return Locked(fStandardAttributes);
}

Ref<IRemoteController> TInstanceData::GetRemoteController() {
  return Locked(fRemoteController);
}

int TInstanceData::GetActiveRegionCount() {
  return Locked(fActiveRegionCount);
}

Ref<IStrings> TInstanceData::GetRegionNames() {
  return fRegionNames->Clone();
}

// Regions count from 1, the stored names from 0. With two stored names and three active regions
// the result is both names followed by the translated "Region 3"; stored names beyond the count
// are left out. With iAll the list always has 255 entries.
Ref<IStrings> TInstanceData::GetEffectiveRegionNames(bool iAll) {
  const int count = iAll ? 255 : GetActiveRegionCount();
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 1; i <= count; ++i)
    result->Add(i <= fRegionNames->GetCount() ? fRegionNames->GetItem(i - 1)
                                              : FormatText(Translate("Region %d"), {i}));
  return result;
}

TRegionMappingArray TInstanceData::GetRegionMapping() {
  return Locked(fRegionMapping);
}

TTrevalonFeatures TInstanceData::GetFeatures() {
  return Locked(fFeatures);
}

// Only makes up and records a name; the file is not created. The extension is appended as it
// stands, so it has to bring its dot: ".wav" gives "Trevalon-", the GUID and ".wav".
QString TInstanceData::GetTempFilename(const QString& iExtension) {
  const QString name = WithTrailingDelimiter(fTempDir) + QStringLiteral("Trevalon-") + CreateGUIDString() + iExtension;
  // The file system is asked only once 4096 names are held. If all those files still exist,
  // nothing is erased, the list grows to 4097 and the next call checks again.
  std::lock_guard lock(fTempFilenamesMutex);
  // A station that runs for months names many: those already gone are forgotten now and then.
  if (fTempFilenames.size() >= kRememberedTempFilenames)
    std::erase_if(fTempFilenames, [](const QString& iName) { return !QFileInfo::exists(iName); });
  fTempFilenames.push_back(name);
  return name;
}

// Swapping the list out keeps the deletions outside the mutex and leaves nothing for a second
// call. A file that is already gone just makes QFile::remove return false, which is ignored.
void TInstanceData::RemoveTempFiles() {
  std::vector<QString> names;
  {
    std::lock_guard lock(fTempFilenamesMutex);
    names.swap(fTempFilenames);
  }
  for (const QString& name : names) QFile::remove(name);
}

// Needs no lock: the dispatcher is set in the constructor and not reset by Finalize.
Ref<IMessageDispatcher> TInstanceData::GetMessageDispatcher() {
  return Ref<IMessageDispatcher>(fMessageDispatcher.get());
}

TTimeValue TInstanceData::GetDefaultFadeDuration() {
  return Locked(fDefaultFadeDuration);
}

void TInstanceData::SetDefaultFadeDuration(TTimeValue iDuration) {
  TMutexLock lock(fMutex);
  fDefaultFadeDuration = iDuration;
}

TTimeValue TInstanceData::GetEndMonDuration() {
  return Locked(fEndMonDuration);
}

void TInstanceData::SetEndMonDuration(TTimeValue iDuration) {
  TMutexLock lock(fMutex);
  fEndMonDuration = iDuration;
}

Ref<TObserveAdapter> TInstanceData::ObserveAdapter() {
  return Locked(fObserveAdapter);
}

// Without the adapter, as after Finalize, adding or removing an observer does nothing.
void TInstanceData::AddObserver(TMessageHandle iHandle) {
  if (const Ref<TObserveAdapter> adapter = ObserveAdapter()) adapter->AddObserver(iHandle);
}

void TInstanceData::RemoveObserver(TMessageHandle iHandle) {
  if (const Ref<TObserveAdapter> adapter = ObserveAdapter()) adapter->RemoveObserver(iHandle);
}

// Returns 0 once the adapter is gone.
std::int64_t TInstanceData::GetObjectID() {
  const Ref<TObserveAdapter> adapter = ObserveAdapter();
  return adapter ? adapter->GetObjectID() : 0;
}

// The local reference keeps the logger alive for the whole call, even if Finalize takes it out of
// the field meanwhile. Before the constructor has made the logger, the text is dropped too.
void TInstanceData::SystemLog(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = GetLogger()) logger->SystemLog(iCategory, iText, false);
}

Ref<IConfiguration> TInstanceData::GetConfig() {
  return Locked(fConfig);
}

Ref<ISerialPortManager> TInstanceData::GetSerialPortManager() {
  return Locked(fSerialPortManager);
}

Ref<IFileManager> TInstanceData::GetFileManager() {
  return Locked(fFileManager);
}

// Every type other than adtPlayback gets the record devices.
Ref<IAudioDeviceList> TInstanceData::GetAudioDevices(TAudioDeviceType iDeviceType) {
  if (iDeviceType == adtPlayback) return GetPlaybackDevices();
  return GetRecordDevices();
}

Ref<IPlaybackDeviceList> TInstanceData::GetPlaybackDevices() {
  return Locked(fPlaybackDevices);
}

Ref<IRecordDeviceList> TInstanceData::GetRecordDevices() {
  return Locked(fRecordDevices);
}

Ref<IAudioDeviceConfig> TInstanceData::GetDeviceConfig() {
  return Locked(fDeviceConfig);
}

Ref<ILogger> TInstanceData::GetLogger() {
  return Locked(fLogger);
}

// Callable only until Finalize destroys the queue, because the pointer is used without a test.
TMessageHandle TInstanceData::GetMessageHandle() const {
  return fMessageQueue->GetHandle();
}
