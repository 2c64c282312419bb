#include "Classes/Instance/TFactory.h"

#include "Classes/Instance/IFileStorageClass.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Tools/FileTools.h"

#include <algorithm>

namespace {

// The file import options of an installation that has not set them.
const TFileImportOptions kDefaultFileImportOptions{fioImportComment,          fioImportTags,
                                                   fioTildeAsFadeOut,         fioStripWhitespace,
                                                   fioImportReplayGain,       fioReplayGainPreventClipping,
                                                   fioArtistTitleFromFilename};

Ref<IStrings> NewExtensionList() {
  Ref<IStrings> list = MakeRef<TStringsAdapter>();
  list->SetSorted(true);
  return list;
}

QString NormalizedExtension(const QString& iExtension) {
  return (iExtension.startsWith(QLatin1Char('.')) ? iExtension.mid(1) : iExtension).toLower();
}

}  // namespace

TFactory::TFactory(IInstanceData* iInstance)
    : fInstance(iInstance),
      fFileImportOptions(kDefaultFileImportOptions),
      fAudioFileExtensions(NewExtensionList()),
      fPlaylistFileExtensions(NewExtensionList()) {
  const Ref<IConfiguration> config = fInstance ? fInstance->GetConfig() : nullptr;
  if (!config) return;
  const QString fileImport = QStringLiteral("FileImport");
  fFileImportOptions =
      TFileImportOptions::FromConfig(*config, kInstanceCategory, fileImport, kDefaultFileImportOptions);
  fDefaultItemType = TEnum<TPlaylistItemType>::FromKey(
      config->ReadString(kInstanceCategory, fileImport, QStringLiteral("DefaultItemType"), {}), pitUnknown);
  fTMDFolder =
      config->ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("TMDFolder"), {});
}

Ref<IPersistentNull> TFactory::CreatePersistentNull() {
  return ::CreatePersistentNull();
}
Ref<IPersistentNumber> TFactory::CreatePersistentNumber(double iValue) {
  return ::CreatePersistentNumber(iValue);
}
Ref<IPersistentString> TFactory::CreatePersistentString(const QString& iValue) {
  return ::CreatePersistentString(iValue);
}
Ref<IPersistentBoolean> TFactory::CreatePersistentBoolean(bool iValue) {
  return ::CreatePersistentBoolean(iValue);
}
Ref<IPersistentObject> TFactory::CreatePersistentObject() {
  return ::CreatePersistentObject();
}
Ref<IPersistentArray> TFactory::CreatePersistentArray() {
  return ::CreatePersistentArray();
}

Ref<IStrings> TFactory::CreateStrings() {
  return MakeRef<TStringsAdapter>();
}

Ref<ISXMLDocument> TFactory::CreateXMLDocument() {
  return CreateXMLDoc();
}

Ref<ISXMLDocument> TFactory::CreateXMLDocumentFromString(const QString& iXML) {
  return CreateXMLDocFromXML(iXML);
}

std::vector<Ref<IFactoryClass>> TFactory::GetClasses(const TGUID& iGUID) {
  TMutexLock lock(fMutex);
  std::vector<Ref<IFactoryClass>> result;
  if (const auto it = fClasses.find(iGUID); it != fClasses.end())
    for (const TClassInfo& info : it->second) result.push_back(info.TheClass);
  return result;
}

Ref<IFactoryClass> TFactory::FindClass(const TGUID& iGUID, int iIndex, bool& oHasClasses) {
  TMutexLock lock(fMutex);
  const auto it = fClasses.find(iGUID);
  oHasClasses = it != fClasses.end();
  if (!oHasClasses) return {};
  if (iIndex < 0 || iIndex >= static_cast<int>(it->second.size()))
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  return it->second[static_cast<std::size_t>(iIndex)].TheClass;
}

Ref<IInterface> TFactory::Create(const Ref<IFactoryClass>& iClass) {
  return iClass->CreateInstance(Ref<IInstanceData>(fInstance));
}

Ref<IInterface> TFactory::CreateObject(const TGUID& iGUID, int iIndex) {
  bool hasClasses = false;
  const Ref<IFactoryClass> theClass = FindClass(iGUID, iIndex, hasClasses);
  if (!hasClasses) throw Exception(Translate("Don't have any classes of this kind"));
  return Create(theClass);
}

Ref<IInterface> TFactory::TryCreateObject(const TGUID& iGUID, int iIndex) {
  bool hasClasses = false;
  const Ref<IFactoryClass> theClass = FindClass(iGUID, iIndex, hasClasses);
  return hasClasses ? Create(theClass) : Ref<IInterface>();
}

Ref<IInterface> TFactory::CreateObjectByClassID(const TGUID& iGUID, const QString& iClassID) {
  Ref<IFactoryClass> found;
  {
    TMutexLock lock(fMutex);
    const auto it = fClasses.find(iGUID);
    if (it == fClasses.end()) throw Exception(Translate("Don't have any classes of this kind"));
    for (const TClassInfo& info : it->second)
      if (info.TheClass->GetClassID() == iClassID) {
        found = info.TheClass;
        break;
      }
  }
  if (!found) throw Exception(FormatText(Translate("Invalid class ID: %s"), {iClassID}));
  return Create(found);
}

void TFactory::RegisterClass(const TGUID& iGUID, const Ref<IFactoryClass>& iClass, int iPriority) {
  TMutexLock lock(fMutex);
  iClass->InitializeClass(Ref<IInstanceData>(fInstance));
  std::vector<TClassInfo>& classes = fClasses[iGUID];
  const auto position = std::find_if(classes.begin(), classes.end(),
                                     [&](const TClassInfo& iInfo) { return iInfo.Priority < iPriority; });
  classes.insert(position, TClassInfo{iClass, iPriority});
  if (iGUID != kPlaylistImporterGUID) return;
  if (const Ref<IFileStorageClass> storage = Supports<IFileStorageClass>(iClass))
    if (const Ref<IStrings> extensions = storage->GetExtensions())
      for (int i = 0; i < extensions->GetCount(); ++i)
        fPlaylistFileExtensions->Add(NormalizedExtension(extensions->GetItem(i)));
}

TFileImportOptions TFactory::GetFileImportOptions() { return Locked(fFileImportOptions); }
void TFactory::SetFileImportOptions(TFileImportOptions iOptions) { StoreLocked(fFileImportOptions, iOptions); }
TPlaylistItemType TFactory::GetDefaultItemType() { return Locked(fDefaultItemType); }
void TFactory::SetDefaultItemType(TPlaylistItemType iType) { StoreLocked(fDefaultItemType, iType); }
QString TFactory::GetTMDFolder() { return Locked(fTMDFolder); }
void TFactory::SetTMDFolder(const QString& iFolder) { StoreLocked(fTMDFolder, iFolder); }

void TFactory::RegisterAudioFileExtension(const QString& iExtension) {
  TMutexLock lock(fMutex);
  fAudioFileExtensions->Add(NormalizedExtension(iExtension));
}

void TFactory::RegisterPlaylistFileExtension(const QString& iExtension) {
  TMutexLock lock(fMutex);
  fPlaylistFileExtensions->Add(NormalizedExtension(iExtension));
}

Ref<IStrings> TFactory::GetAudioFileExtensions() {
  TMutexLock lock(fMutex);
  return fAudioFileExtensions->Clone();
}

bool TFactory::HasRegisteredExtension(IStrings& iExtensions, const QString& iFilename) {
  const QString extension = NormalizedExtension(ExtractFileExtension(iFilename));
  TMutexLock lock(fMutex);
  return !extension.isEmpty() && iExtensions.IndexOf(extension) >= 0;
}

bool TFactory::IsAudioFile(const QString& iFilename) {
  return HasRegisteredExtension(*fAudioFileExtensions, iFilename);
}

bool TFactory::IsPlaylistFile(const QString& iFilename) {
  return HasRegisteredExtension(*fPlaylistFileExtensions, iFilename);
}
