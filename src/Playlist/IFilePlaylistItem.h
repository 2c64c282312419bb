#pragma once

#include "Playlist/IPlaylistItem.h"

class IFileData;

// An item that plays one audio file or URL: its file name, an optional backup file and cache copy,
// a maximum age, measured levels and audio data held in memory ("ram:" names). Setters store a
// differing value and mark cdPIItemData.
class IFilePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{25B41388-72A2-41CE-A08C-6D976D3ADF62}"_guid;

  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // Opened when the file itself fails to open.
  virtual QString GetBackupFilename() = 0;
  virtual void SetBackupFilename(const QString& iValue) = 0;
  // A local copy, opened instead of the file while the file is not seen to differ from it.
  virtual QString GetCacheFilename() = 0;
  virtual void SetCacheFilename(const QString& iValue) = 0;
  // Minutes; 0: no limit. CheckMaxAge refuses an older file.
  virtual int GetMaxAge() = 0;
  virtual void SetMaxAge(int iValue) = 0;
  // The file whose age counts; empty: the file itself.
  virtual QString GetMaxAgeFilename() = 0;
  virtual void SetMaxAgeFilename(const QString& iValue) = 0;
  virtual Ref<IFileData> GetRAMFileData() = 0;
  virtual void SetRAMFileData(const Ref<IFileData>& iValue) = 0;
  // dB; -1000: not measured.
  virtual float GetLevel(TLevelType iType) = 0;
  virtual void SetLevel(TLevelType iType, float iValue) = 0;
  // A tag of the file, through the audio engine's metadata handler.
  virtual QString GetFileTagData(const QString& iTag) = 0;
  // Reads the metadata side file (".tmd"); true when it held anything.
  virtual bool LoadTMD() = 0;
  virtual void SaveTMD() = 0;
  // The bytes of the file to open (the backup's when that fails), complete.
  virtual Ref<IFileData> CreateFileData() = 0;
  // The modification time of the file to open, else of the backup; false when neither has one.
  virtual bool GetFileDate(TDateTime& oDate) = 0;
};

// The factory's record of a file item class: which audio files the class plays.
class IFilePlaylistItemClass : public virtual IInterface {
public:
  static constexpr TGUID IID = "{D43B4F02-00D2-409D-8A96-C6BA5EA4FD25}"_guid;

  // iExtension without its point.
  virtual bool SupportsExtension(const QString& iExtension) = 0;
};
