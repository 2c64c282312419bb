#pragma once

#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TCueablePlaylistItem.h"
#include "Classes/Files/IFileData.h"

#include <array>

// The item that plays one audio file or URL (class ID "File"): the file name (older files: the
// element "URL"), a backup file opened when the file fails, a cache copy opened while the file is
// not seen to differ from it, a maximum age, the measured levels (element "Levels", -1000 = not
// measured, not stored) and audio held in memory for "ram:" names (not stored). Local names of
// other systems are found through the path map and ignoring letter case (ForeignPaths.h).
//
// Opening never holds the item's lock: the names are read under it, then the file is found, opened
// and decoded without it. Auto cue and the side file work on a copy of the item and take the
// result over in one short update, so a slow analysis does not block the playlist's lock.
class TFilePlaylistItem : public TCueablePlaylistItem, public virtual IFilePlaylistItem {
public:
  static constexpr float kLevelNotMeasured = -1000;

  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TFilePlaylistItem(const Ref<IInstanceData>& iInstance);
  ~TFilePlaylistItem() override;

  TPlaylistItemCapabilities GetCapabilities() override {
    return TCueablePlaylistItem::GetCapabilities() + TPlaylistItemCapabilities{picEditDuration, picAutoCue};
  }
  // The file name.
  QString GetSummary() override { return GetFilename(); }

  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetField(fFilename, cdPIItemData, iValue); }
  QString GetBackupFilename() override { return ReadLocked(fBackupFilename); }
  void SetBackupFilename(const QString& iValue) override { SetField(fBackupFilename, cdPIItemData, iValue); }
  QString GetCacheFilename() override { return ReadLocked(fCacheFilename); }
  void SetCacheFilename(const QString& iValue) override { SetField(fCacheFilename, cdPIItemData, iValue); }
  int GetMaxAge() override { return ReadLocked(fMaxAge); }
  void SetMaxAge(int iValue) override { SetField(fMaxAge, cdPIItemData, iValue); }
  QString GetMaxAgeFilename() override { return ReadLocked(fMaxAgeFilename); }
  void SetMaxAgeFilename(const QString& iValue) override { SetField(fMaxAgeFilename, cdPIItemData, iValue); }
  Ref<IFileData> GetRAMFileData() override { return ReadLocked(fRAMFileData); }
  void SetRAMFileData(const Ref<IFileData>& iValue) override { SetField(fRAMFileData, cdPIItemData, iValue); }
  float GetLevel(TLevelType iType) override;
  void SetLevel(TLevelType iType, float iValue) override;
  QString GetFileTagData(const QString& iTag) override;
  bool LoadTMD() override;
  void SaveTMD() override;
  Ref<IFileData> CreateFileData() override;
  bool GetFileDate(TDateTime& oDate) override;

  // Raises "File is too old: %.2f minutes" when the maximum age is set and the local file tested is
  // older; other names and missing files pass.
  void CheckMaxAge() override;
  // The audio on the first device; the backup's when the file fails (with a warning in the system
  // log). With pioAutoAutoCue the file's (not the backup's) cue-in, fade-out and cue-out are
  // searched again.
  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) override;
  // Through the first auto-cue engine registered in the factory.
  void AutoSearchPositions(const TCuePositionTypes& iTypes) override;

  void ReadXMLData(const Ref<ISXMLNode>& iNode) override;
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override;
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override;
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override;
  void AssignFields(const Ref<ISerializable>& iSource, bool iCopy) override;

protected:
  // Adds "Filename/URL must not be empty." for an empty file name.
  Ref<IStrings> DoConsistencyCheck() override;

private:
  struct TResolvedNames {
    QString FileToOpen;
    QString Backup;
  };
  // The names as stored (expanded with pioExpandVariables), local ones found on this system, and
  // the cache copy in place of the file while the file is not seen to differ from it.
  TResolvedNames ResolveFilenames();
  Ref<IAudioSource> BuildSourceFor(const Ref<IPlaybackDevice>& iDevice, const QString& iName);
  // The item's RAM data for a "ram:" item, else the file manager's data once complete.
  Ref<IFileData> OpenFileData(const QString& iName);
  void LogBackupWarning(const QString& iName, const QString& iError, const QString& iBackup);

  QString fFilename;
  QString fBackupFilename;
  QString fCacheFilename;
  std::int32_t fMaxAge = 0;
  QString fMaxAgeFilename;
  std::array<float, 3> fLevels{};
  Ref<IFileData> fRAMFileData;
};
