/*
 * Turns a file name into file data shared by everyone who opens that name. Empty and memory names
 * are refused, a database name is resolved and sent through the same checks again, and the rest go
 * to the process-wide table. For a new entry the table calls back into the provider functions,
 * which choose an HTTP cache, a finished FTP download, or a local file with memory, a temporary
 * file or nothing as its cache target.
 */
#include "Classes/Files/TFileManager.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Files/TCachedFileData.h"
#include "Classes/Files/TCachedHTTPFileData.h"
#include "Classes/Files/TFileDataTable.h"
#include "Classes/Files/TFileManagerFileData.h"
#include "Classes/Files/TStreamFileData.h"
#include "Classes/Files/TTempFileStream.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Net/TIdFTPEx.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

const QString kFileManagementSection = QStringLiteral("FileManagement");

}  // namespace

TFileManagerSettings TFileManagerSettings::Read(IConfiguration& iConfig, TFileServices& ioServices) {
  const QString category = QStringLiteral("Trevalon");
  TFileManagerSettings settings;
  settings.Enabled = iConfig.ReadOnOff(category, kFileManagementSection, QStringLiteral("Enabled"), true);
  settings.Options =
      TFileManagementOptions::FromConfig(iConfig, category, kFileManagementSection, settings.Options);
  settings.MemoryFileLimit =
      iConfig.ReadInteger(category, kFileManagementSection, QStringLiteral("MemoryFileLimit"), 0);
  const int priority = iConfig.ReadInteger(QStringLiteral("bass"), QStringLiteral("General"),
                                           QStringLiteral("FileCacheThreadPriority"), tpLowest);
  // Clamped before the cast, so a configured number outside tpIdle to tpTimeCritical becomes the
  // nearer end rather than an invalid priority.
  ioServices.CacheThreadPriority =
      static_cast<TThreadPriority>(std::clamp<int>(priority, tpIdle, tpTimeCritical));
  return settings;
}

const TInstanceObjectClass& TFileManager::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFileManager, TUpdateObject>(QStringLiteral("TFileManager"), {});
  return info;
}

TFileManager::TFileManager(const Ref<IInstanceData>& iInstance, const TFileServices& iServices,
                           const TFileManagerSettings& iSettings)
    : TUpdateObject(iInstance),
      fServices(iServices),
      fEnabled(iSettings.Enabled),
      fOptions(iSettings.Options),
      fMemoryFileLimit(iSettings.MemoryFileLimit) {}

TFileManager::~TFileManager() {
  MarkDeleting();
}

bool TFileManager::GetEnabled() {
  return ReadLocked(fEnabled);
}
void TFileManager::SetEnabled(bool iValue) {
  SetFieldDefault(fEnabled, iValue);
}
TFileManagementOptions TFileManager::GetOptions() {
  return ReadLocked(fOptions);
}
// Affects providers created afterwards; a file data that already exists keeps the provider it was
// built with.
void TFileManager::SetOptions(const TFileManagementOptions& iValue) {
  SetFieldDefault(fOptions, iValue);
}
int TFileManager::GetMemoryFileLimit() {
  return ReadLocked(fMemoryFileLimit);
}
void TFileManager::SetMemoryFileLimit(int iValue) {
  SetFieldDefault(fMemoryFileLimit, iValue);
}

Ref<IFileData> TFileManager::CreateFileDataForFile(const QString& iFilename) {
  TFileManagementOptions options;
  int memoryFileLimit = 0;
  {
    // Copies both settings under one lock so they match, and releases it before files are opened
    // or downloaded, which may take long.
    TReadGuard guard(*this);
    options = fOptions;
    memoryFileLimit = fMemoryFileLimit;
  }
  const TFilenameType type = GetFilenameType(iFilename);
  if (type == ftEmpty) throw Exception(Translate("No filename given"));
  if (type == ftMemory) throw Exception(QStringLiteral("Cannot access RAM data from here."));
  if (type == ftDBServer) {
    // The resolved name owns the entry, so every name that resolves to one file shares it.
    QString resolved;
    // The unset resolver is tested first because calling an empty std::function throws
    // std::bad_function_call. A name that resolves to itself is refused, as the call below would
    // recurse without end.
    if (!fServices.ResolveDBClientFile || !fServices.ResolveDBClientFile(iFilename, resolved) ||
        resolved == iFilename)
      throw Exception(FormatText(Translate("Cannot resolve URL: %s"), {iFilename}));
    return CreateFileDataForFile(resolved);
  }
  // If making the provider throws, Create has not run yet, so no half-built object is entered in
  // the table.
  return FileDataTable::Acquire(iFilename, [&]() -> Ref<IFileData> {
    return TFileManagerFileData::Create(iFilename, CreateProvider(iFilename, options, memoryFileLimit));
  });
}

Ref<IFileData> TFileManager::CreateProvider(const QString& iFilename, TFileManagementOptions iOptions,
                                            int iMemoryFileLimit) {
  if (GetFilenameType(iFilename) == ftURL) return CreateURLProvider(iFilename);
  return CreateLocalProvider(iFilename, iOptions, iMemoryFileLimit);
}

Ref<IFileData> TFileManager::CreateURLProvider(const QString& iURL) {
  const QUrl url(iURL);
  const QString protocol = url.scheme().toLower();
  if (protocol == QStringLiteral("http") || protocol == QStringLiteral("https"))
    return MakeRef<TCachedHTTPFileData>(fServices, iURL, 0);
  if (protocol == QStringLiteral("ftp")) {
    const QString tempFilename = fServices.NewTempFilename(QStringLiteral(".tmp"));
    // QUrl::port() gives -1 when the URL names no port, which selects "21"; a URL with :2121 gives
    // "2121".
    const QString port = url.port() < 0 ? QStringLiteral("21") : QString::number(url.port());
    try {
      // The caller waits here for the whole download. FullyDecoded turns "a%20b.mp3" into "a
      // b.mp3", the plain name an FTP server expects.
      FTPDownloadFile(url.host(), port, url.path(QUrl::FullyDecoded), tempFilename,
                      url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
    } catch (...) {
      // A failed download may leave a partial file, and no stream has taken it over yet.
      QFile::remove(tempFilename);
      throw;
    }
    return MakeRef<TStreamFileData>(new TTempFileStream(tempFilename, false), true);
  }
  throw Exception(FormatText(Translate("Invalid protocol: %s"), {url.scheme()}));
}

Ref<IFileData> TFileManager::CreateLocalProvider(const QString& iFilename, TFileManagementOptions iOptions,
                                                 int iMemoryFileLimit) {
  TFileCacheTarget target = fctNone;
  // The file is opened for its size only where a memory limit asks: the cached file data opens it
  // (and raises its error) anyway, and each open is several system calls for every file loaded.
  if (iMemoryFileLimit >= 1) {
    QFile file(iFilename);
    OpenRegularFileOrRaise(file, iFilename);
    // The limit is in KiB and inclusive: 512 admits files up to 524288 bytes. The product is
    // 64-bit because a limit of 2097152 would overflow an int.
    if (file.size() <= static_cast<std::int64_t>(iMemoryFileLimit) * 1024) target = fctMemory;
  }
  // Memory takes precedence over a temporary file. With the default settings a UNC path gets
  // fctTempFile and a file on a local drive stays at fctNone.
  if (target == fctNone && (iOptions.Contains(fmoCacheAllFiles) ||
                            (iOptions.Contains(fmoCacheNetworkFiles) && IsUNCPath(iFilename))))
    target = fctTempFile;
  return MakeRef<TCachedFileData>(fServices, iFilename, target, iOptions.Contains(fmoLockFiles));
}

Ref<IFileManager> CreateFileManager(const Ref<IInstanceData>& iInstance, TFileServices iServices) {
  TFileManagerSettings settings;
  // iServices is a by-value copy, so Read can store the configured priority in it before the
  // manager copies it. Without an instance or configuration, the caller's priority and the
  // struct's defaults stand.
  if (iInstance)
    if (Ref<IConfiguration> config = iInstance->GetConfig())
      settings = TFileManagerSettings::Read(*config, iServices);
  return MakeRef<TFileManager>(iInstance, iServices, settings);
}

QString GetFileManagerCacheReport() {
  return FileDataTable::CacheReport();
}
