#pragma once

#include "Classes/Base/IMutex.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TSemiInterfacedObject.h"

#include <map>

class IInstanceData;

// The class factory of a running instance, owned and freed by it; references handed out do not
// prolong its life. Registry, settings and extensions are guarded by one lock; objects are
// constructed outside it, so a constructor may use the factory or wait for a thread that does.
class TFactory : public TSemiInterfacedObject, public IFactory {
public:
  // The instance is handed to every class it creates and initialises; the factory does not keep
  // it alive. Reads the file import settings from the instance's configuration (defaults
  // without an instance).
  explicit TFactory(IInstanceData* iInstance);
  // The instance the factory creates for; nullptr without one.
  IInstanceData* GetInstance() const { return fInstance; }

  Ref<IStrings> CreateStrings() override;
  Ref<ISXMLDocument> CreateXMLDocument() override;
  Ref<ISXMLDocument> CreateXMLDocumentFromString(const QString& iXML) override;

  std::vector<Ref<IFactoryClass>> GetClasses(const TGUID& iGUID) override;
  Ref<IInterface> CreateObject(const TGUID& iGUID, int iIndex) override;
  Ref<IInterface> CreateObjectByClassID(const TGUID& iGUID, const QString& iClassID) override;
  Ref<IInterface> TryCreateObject(const TGUID& iGUID, int iIndex) override;
  void RegisterClass(const TGUID& iGUID, const Ref<IFactoryClass>& iClass, int iPriority) override;

  Ref<IPersistentNull> CreatePersistentNull() override;
  Ref<IPersistentNumber> CreatePersistentNumber(double iValue) override;
  Ref<IPersistentString> CreatePersistentString(const QString& iValue) override;
  Ref<IPersistentBoolean> CreatePersistentBoolean(bool iValue) override;
  Ref<IPersistentObject> CreatePersistentObject() override;
  Ref<IPersistentArray> CreatePersistentArray() override;

  TFileImportOptions GetFileImportOptions() override;
  void SetFileImportOptions(TFileImportOptions iOptions) override;
  TPlaylistItemType GetDefaultItemType() override;
  void SetDefaultItemType(TPlaylistItemType iType) override;
  QString GetTMDFolder() override;
  void SetTMDFolder(const QString& iFolder) override;

  void RegisterAudioFileExtension(const QString& iExtension) override;
  void RegisterPlaylistFileExtension(const QString& iExtension) override;
  Ref<IStrings> GetAudioFileExtensions() override;
  bool IsAudioFile(const QString& iFilename) override;
  bool IsPlaylistFile(const QString& iFilename) override;

private:
  struct TClassInfo {
    Ref<IFactoryClass> TheClass;
    int Priority = 0;
  };

  // A setting read or replaced under the lock.
  template <class T>
  T Locked(const T& iField) {
    TMutexLock lock(fMutex);
    return iField;
  }
  template <class T>
  void StoreLocked(T& oField, const T& iValue) {
    TMutexLock lock(fMutex);
    oField = iValue;
  }
  // The class at iIndex under the lock; none for a GUID without classes.
  Ref<IFactoryClass> FindClass(const TGUID& iGUID, int iIndex, bool& oHasClasses);
  Ref<IInterface> Create(const Ref<IFactoryClass>& iClass);
  // Whether the file name's extension is registered in the list; never for a name without one.
  bool HasRegisteredExtension(IStrings& iExtensions, const QString& iFilename);

  const Ref<IMutex> fMutex = CreateMutex();
  IInstanceData* const fInstance;
  std::map<TGUID, std::vector<TClassInfo>> fClasses;
  TFileImportOptions fFileImportOptions;
  TPlaylistItemType fDefaultItemType = pitUnknown;
  QString fTMDFolder;
  const Ref<IStrings> fAudioFileExtensions;
  const Ref<IStrings> fPlaylistFileExtensions;
};
