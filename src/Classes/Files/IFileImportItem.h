#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <array>

class IFileData;

// The file import's view of a new file item: the few operations the import performs, implemented
// by the playlist layer over its file item. Setters behave as the item's own (the change is sent
// when the outermost update bracket closes).
class IFileImportItem : public virtual IInterface {
public:
  static constexpr TGUID IID = "{5D8C3A17-E2F4-4B60-91A7-3C0B6E8F2D45}"_guid;

  // The playlist item itself, handed to the caller.
  virtual Ref<IInterface> GetItem() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void SetFilename(const QString& iFilename) = 0;
  virtual void SetTitle(const QString& iTitle) = 0;
  virtual void SetArtist(const QString& iArtist) = 0;
  virtual void SetExternalID(const QString& iExternalID) = 0;
  // Adds or replaces the attribute.
  virtual void SetAttribute(const QString& iName, const QString& iValue) = 0;
  virtual TTimeValue GetDuration() = 0;
  virtual void SetCuePosition(TCuePositionType iType, TTimeValue iPosition) = 0;
  virtual void SetLevel(TLevelType iType, float iValue) = 0;
  virtual void SetAmplification(float iDecibel) = 0;
  // Whether the item's capabilities include auto-cueing.
  virtual bool CanAutoCue() = 0;
  virtual Ref<IFileData> CreateFileData() = 0;
  // The item's cue data loads the markers of the file; both raise on unreadable files.
  virtual void LoadCueSheet(const QString& iFilename) = 0;
  virtual void LoadAuditionCSV(const QString& iFilename) = 0;
  // Writes the item's metadata side file.
  virtual void SaveTMD() = 0;
};

// The readers of stored metadata, bound to one item. Each fills what it finds into the item and
// removes the parts and cue positions it filled from the sets.
class IFileImportMetadata : public virtual IInterface {
public:
  static constexpr TGUID IID = "{B3E17F9A-64C2-4D8E-A05B-8F2D61C4E937}"_guid;

  virtual void ReadTMDEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) = 0;
  virtual void ReadCustomTagEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) = 0;
  virtual void ReadDurationEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) = 0;
  virtual void ReadNativeTagsEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) = 0;
};

// One analysis of a file item's audio: what is asked for, and the levels found.
struct TAudioAnalysis {
  // Sample peak (dBFS), true peak (dBTP) and integrated loudness (LUFS) into Levels.
  bool MeasureLevels = false;
  // The item's amplification becomes PeakTarget (dBFS) minus its sample peak.
  bool Normalize = false;
  float PeakTarget = 0;
  // Auto cue points among Cue In, Fade Out and Cue Out, searched with the amplification the item
  // has after the normalisation.
  TCuePositionTypes AutoCue;
  // Answer only from an earlier analysis of the same version of the file, without decoding it;
  // Answered tells whether there was one (a full analysis always answers).
  bool KeptOnly = false;
  bool Answered = false;
  std::array<float, 3> Levels{};
};

// What the file import needs of the instance: its options, the class factory's item classes and
// registered engines, the database list and the configuration. The factory implements it.
class IFileImportEnvironment : public virtual IInterface {
public:
  static constexpr TGUID IID = "{E84B0C2D-7A19-4F63-B5D8-2C6E90A1F473}"_guid;

  virtual TFileImportOptions GetFileImportOptions() = 0;
  // The file item the first database with reverse lookup returns for the file, or none; a
  // database's failure raises.
  virtual Ref<IInterface> ReverseLookup(const QString& iFilename) = 0;
  virtual Ref<IFileImportItem> CreateFileItem() = 0;
  virtual Ref<IFileImportMetadata> CreateMetadataHandler(const Ref<IFileImportItem>& iItem) = 0;
  // The analysis of the item's audio in one decoding pass by the first registered file analyser;
  // false when none is registered.
  virtual bool AnalyzeAudio(const Ref<IFileImportItem>& iItem, TAudioAnalysis& ioAnalysis) = 0;
  // Category "Trevalon", section "Normalization", "PeakTargetLevel" (dB, default 0).
  virtual float GetPeakTargetLevel() = 0;

  // The other kinds of item a file can become.
  virtual bool IsPlaylistFile(const QString& iFilename) = 0;
  virtual Ref<IInterface> CreateTextItem(const QString& iTitle, const QString& iArtist, TTimeValue iDuration,
                                         bool iHasDuration, const QString& iComment) = 0;
  virtual Ref<IInterface> CreateCartwallPageItem(const QString& iFilename, const QString& iTitle) = 0;
  // An embedded playlist item titled iTitle whose playlist loads the file with the reference
  // database (opaque here).
  virtual Ref<IInterface> CreateEmbeddedPlaylistItem(const QString& iFilename, const QString& iTitle,
                                                     const Ref<IInterface>& iReferenceDatabase) = 0;
};
