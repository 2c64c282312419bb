#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QString>

#include <vector>

class ISXMLDocument;
class IStrings;

// The instance's registry of pluggable classes: modules register classes under the GUID of the
// interface they implement, with a priority; everything else finds its providers here. Any thread;
// objects it creates belong to the caller.
class IFactory : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5B2E7C41-9D08-4A63-B1F5-3C7A0E98D2B6}"_guid;

  virtual Ref<IStrings> CreateStrings() = 0;
  virtual Ref<ISXMLDocument> CreateXMLDocument() = 0;
  virtual Ref<ISXMLDocument> CreateXMLDocumentFromString(const QString& iXML) = 0;

  // The classes registered under the GUID, highest priority first (equal priorities in
  // registration order); empty when none.
  virtual std::vector<Ref<IFactoryClass>> GetClasses(const TGUID& iGUID) = 0;
  // A new object of the class at iIndex; raises "Don't have any classes of this kind" for a GUID
  // without classes and the list's index error outside the list.
  virtual Ref<IInterface> CreateObject(const TGUID& iGUID, int iIndex) = 0;
  // A new object of the first class whose class ID equals iClassID exactly; raises
  // "Invalid class ID: %s" when none does.
  virtual Ref<IInterface> CreateObjectByClassID(const TGUID& iGUID, const QString& iClassID) = 0;
  // As CreateObject, but none for a GUID without classes.
  virtual Ref<IInterface> TryCreateObject(const TGUID& iGUID, int iIndex) = 0;
  // Runs the class's one-time set-up and files it after every class of higher or equal priority. A
  // playlist importer's class (kPlaylistImporterGUID) adds its extensions to the playlist files.
  virtual void RegisterClass(const TGUID& iGUID, const Ref<IFactoryClass>& iClass, int iPriority) = 0;

  // New JSON values, the same as the JSON value tree makes them.
  virtual Ref<IPersistentNull> CreatePersistentNull() = 0;
  virtual Ref<IPersistentNumber> CreatePersistentNumber(double iValue) = 0;
  virtual Ref<IPersistentString> CreatePersistentString(const QString& iValue) = 0;
  virtual Ref<IPersistentBoolean> CreatePersistentBoolean(bool iValue) = 0;
  virtual Ref<IPersistentObject> CreatePersistentObject() = 0;
  virtual Ref<IPersistentArray> CreatePersistentArray() = 0;

  // The instance's file import options, read from section "FileImport" of the main configuration
  // when the factory is made; not written back.
  virtual TFileImportOptions GetFileImportOptions() = 0;
  virtual void SetFileImportOptions(TFileImportOptions iOptions) = 0;
  // The item type of imported files ("DefaultItemType" of section "FileImport").
  virtual TPlaylistItemType GetDefaultItemType() = 0;
  virtual void SetDefaultItemType(TPlaylistItemType iType) = 0;
  // The folder of the metadata side files ("TMDFolder" of section "Options").
  virtual QString GetTMDFolder() = 0;
  virtual void SetTMDFolder(const QString& iFolder) = 0;

  // Adds an extension (a leading "." is dropped, letters are lowered) to the audio extensions.
  virtual void RegisterAudioFileExtension(const QString& iExtension) = 0;
  virtual void RegisterPlaylistFileExtension(const QString& iExtension) = 0;
  // A copy of the audio extensions, sorted, without dots.
  virtual Ref<IStrings> GetAudioFileExtensions() = 0;
  // Whether the file name's extension is registered; false for a name without extension.
  virtual bool IsAudioFile(const QString& iFilename) = 0;
  virtual bool IsPlaylistFile(const QString& iFilename) = 0;
};
