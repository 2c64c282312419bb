#include "Classes/Instance/TInstanceData.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/GUIDText.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/TFactory.h"
#include "Classes/Instance/TModuleList.h"
#include "Classes/Instance/TObserveAdapter.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Objects/TInstanceObjectClass.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TThreadMessageQueue.h"

namespace {

const QString kInstanceClassName = QStringLiteral("TInstanceData");

QString WithTrailingDelimiter(const QString& iFolder) {
  return iFolder.endsWith(QLatin1Char('/')) ? iFolder : iFolder + QLatin1Char('/');
}

}  // namespace

Ref<TInstanceData> TInstanceData::Create(const TInstanceArguments& iArguments) {
  auto* instance = new TInstanceData(iArguments);
  Ref<TInstanceData> result(instance);
  // Ends the hold of construction, during which services took and dropped references to it.
  instance->fRefCount.fetch_sub(1, std::memory_order_acq_rel);
  return result;
}

void TInstanceData::AddRef() const noexcept { fRefCount.fetch_add(1, std::memory_order_relaxed); }

void TInstanceData::Release() const noexcept {
  if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

TInstanceData::TInstanceData(const TInstanceArguments& iArguments)
    : fConfigParts(iArguments.ConfigParts),
      fRootFolder(WithTrailingDelimiter(iArguments.RootFolder)),
      fConfigFolder(fRootFolder + QStringLiteral("config")),
      fInstanceName(iArguments.InstanceName),
      fIconText(iArguments.IconText),
      fModuleClasses(iArguments.ModuleClasses),
      fLog(iArguments.Log) {
  const Ref<IInstanceData> self(this);
  fMessageDispatcher = std::make_unique<TMessageDispatcher>();
  fMessageQueue = std::make_unique<TDefaultMessageQueue>(self, false, kInstanceClassName);
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { HandleMessage(iMessage); });
  fAsyncExecutionMessageQueue = std::make_unique<TThreadMessageQueue>(self, tpLower, false, kInstanceClassName);
  fAsyncExecutionMessageQueue->SetHandlers(
      [this](const Ref<IBaseMessage>& iMessage) { DoProcessAsyncMessage(iMessage); });
  fObserveAdapter = MakeRef<TObserveAdapter>(self);

  fName = GetLocalComputerName();
  fOptions = {goFadeOutEffectiveEnd, goOutroEOFWarning, goStartOnAir, goControlPanelAutoSave};
  fTempDir = GetTempDirectory();

  fFactory = std::make_unique<TFactory>(this);

  fModules = MakeRef<TModuleList>();
  fDisabledModules = MakeRef<TStringsAdapter>();
  fRemoteController = MakeRef<TRemoteController>(self);
  fRegionNames = MakeRef<TStringsAdapter>();
  fRuntimeData = MakeRef<TStringsAdapter>();
  fRegionMapping = ParseByteMapping({});
  fFeatures = TTrevalonFeatures::AllValues() - TTrevalonFeatures{mfDirectoryContextMenu};

  SystemLog(lcInfo, Translate("%1 Version %2 is starting...")
                        .arg(GetProductName(), FormatProgramVersion(true, true)));
}

TInstanceData::~TInstanceData() = default;

void TInstanceData::Initialize() {
  for (const TInstanceObjectClass* moduleClass : fModuleClasses) {
    SystemLog(lcStatus, Translate("Loading module %1...").arg(moduleClass->ClassID()));
    const Ref<IModule> module = Supports<IModule>(moduleClass->CreateInstance(Ref<IInstanceData>(this)));
    fModules->Add(module);
    module->Initialize();
  }
  TMutexLock lock(fMutex);
  fMessageQueue->BeginObserve(fRemoteController.Get());
}

void TInstanceData::Finalize() {
  if (fRemoteController) fMessageQueue->EndObserve(fRemoteController.Get());
  fMessageQueue.reset();
  fAsyncExecutionMessageQueue.reset();

  if (fModules) {
    for (int i = fModules->GetCount() - 1; i >= 0; --i) {
      const Ref<IModule> module = fModules->GetItem(i);
      SystemLog(lcStatus, Translate("Finalizing module %1...").arg(module->GetObjectClassID()));
      module->Finalize();
    }
  }

  Ref<IModuleList> modules;
  Ref<TRemoteController> remoteController;
  Ref<TObserveAdapter> observeAdapter;
  std::unique_ptr<TFactory> factory;
  {
    TMutexLock lock(fMutex);
    modules = std::move(fModules);
    remoteController = std::move(fRemoteController);
    observeAdapter = std::move(fObserveAdapter);
    factory = std::move(fFactory);
  }
  // Released outside the lock: their destructors may wait for handlers that use the instance.
  modules = {};
  remoteController = {};
  observeAdapter = {};
  factory.reset();
}

QString TInstanceData::GetProductName() { return QStringLiteral("Trevalon"); }

void TInstanceData::GetProductVersion(int& oMajor, int& oMinor, int& oRelease, int& oBuild, QString& oBetaName) {
  const TProgramVersion version = GetProgramVersion();
  oMajor = version.Major;
  oMinor = version.Minor;
  oRelease = version.Release;
  oBuild = version.Build;
  oBetaName.clear();
}

TPlayoutConfig TInstanceData::GetPlayoutConfig() {
  TPlayoutConfig config;
  config.PlaybackControlCount = 1;
  config.PlayerCount.assign(1, 2);
  config.CartPlayerCount = 3;
  return config;
}

Ref<IFactory> TInstanceData::GetFactory() {
  TMutexLock lock(fMutex);
  return Ref<IFactory>(fFactory.get());
}

QString TInstanceData::GetIconFolder() {
  TMutexLock lock(fMutex);
  return fIconFolder;
}

TGlobalOptions TInstanceData::GetOptions() {
  TMutexLock lock(fMutex);
  return fOptions;
}

void TInstanceData::SetOptions(const TGlobalOptions& iOptions) {
  TMutexLock lock(fMutex);
  fOptions = iOptions;
}

Ref<IPlaylistItem> TInstanceData::GetRepositoryItem(TRepositoryItem) {
  // Items from files need the playlist subsystem's item classes in the factory.
  return {};
}

Ref<IModuleList> TInstanceData::GetModules() {
  TMutexLock lock(fMutex);
  return fModules;
}

Ref<IStrings> TInstanceData::GetDisabledModules() { return fDisabledModules->Clone(); }

Ref<IRemoteController> TInstanceData::GetRemoteController() {
  TMutexLock lock(fMutex);
  return fRemoteController;
}

int TInstanceData::GetActiveRegionCount() {
  TMutexLock lock(fMutex);
  return fActiveRegionCount;
}

Ref<IStrings> TInstanceData::GetRegionNames() { return fRegionNames->Clone(); }

Ref<IStrings> TInstanceData::GetEffectiveRegionNames(bool iAll) {
  const int count = iAll ? 255 : GetActiveRegionCount();
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 1; i <= count; ++i)
    result->Add(i <= fRegionNames->GetCount() ? fRegionNames->GetItem(i - 1) : Translate("Region %1").arg(i));
  return result;
}

TRegionMappingArray TInstanceData::GetRegionMapping() {
  TMutexLock lock(fMutex);
  return fRegionMapping;
}

TTrevalonFeatures TInstanceData::GetFeatures() {
  TMutexLock lock(fMutex);
  return fFeatures;
}

QString TInstanceData::GetTempFilename(const QString& iExtension) {
  return WithTrailingDelimiter(fTempDir) + QStringLiteral("Trevalon-") + CreateGUIDString() + iExtension;
}

Ref<IMessageDispatcher> TInstanceData::GetMessageDispatcher() {
  return Ref<IMessageDispatcher>(fMessageDispatcher.get());
}

TTimeValue TInstanceData::GetDefaultFadeDuration() {
  TMutexLock lock(fMutex);
  return fDefaultFadeDuration;
}

void TInstanceData::SetDefaultFadeDuration(TTimeValue iDuration) {
  TMutexLock lock(fMutex);
  fDefaultFadeDuration = iDuration;
}

TTimeValue TInstanceData::GetEndMonDuration() {
  TMutexLock lock(fMutex);
  return fEndMonDuration;
}

void TInstanceData::SetEndMonDuration(TTimeValue iDuration) {
  TMutexLock lock(fMutex);
  fEndMonDuration = iDuration;
}

Ref<TObserveAdapter> TInstanceData::ObserveAdapter() {
  TMutexLock lock(fMutex);
  return fObserveAdapter;
}

void TInstanceData::AddObserver(TMessageHandle iHandle) {
  if (const Ref<TObserveAdapter> adapter = ObserveAdapter()) adapter->AddObserver(iHandle);
}

void TInstanceData::RemoveObserver(TMessageHandle iHandle) {
  if (const Ref<TObserveAdapter> adapter = ObserveAdapter()) adapter->RemoveObserver(iHandle);
}

std::int64_t TInstanceData::GetObjectID() {
  const Ref<TObserveAdapter> adapter = ObserveAdapter();
  return adapter ? adapter->GetObjectID() : 0;
}

void TInstanceData::SystemLog(TLogCategory iCategory, const QString& iText) {
  if (fLog) fLog->SystemLog(iCategory, iText);
}

TMessageHandle TInstanceData::GetMessageHandle() const { return fMessageQueue->GetHandle(); }
