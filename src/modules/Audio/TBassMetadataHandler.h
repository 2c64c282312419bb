#pragma once

#include "modules/Audio/TID3v2Tag.h"
#include "Playlist/AudioEngineServices.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/AudioLibrary.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// What the scan of a file found.
enum TBassMetadataHandlerState : int { hsUninitialized, hsOK, hsError };

#define TREVALON_TTagDataType(V) \
  V(tdtNone) V(tdtID3v1) V(tdtID3v2) V(tdtAPE) V(tdtDigas) V(tdtOgg) V(tdtMP4) V(tdtWMA) V(tdtRiffDisp) \
  V(tdtRiffInfo) V(tdtBEXT) V(tdtRadiohost)
TREVALON_ENUM(TTagDataType, "", TREVALON_TTagDataType)
using TTagDataTypes = TEnumSet<TTagDataType>;

// A cue record of DigAS files (44 bytes, little-endian): a frame, its type and a name.
struct TDigasLocInfo {
  std::uint32_t Frame = 0;
  std::uint16_t Offset = 0;
  std::uint16_t Type = 0;
};

// The head of a Radiohost trailer: positions in twentieths of a second counted from 1.
struct TRadiohostHead {
  std::uint32_t CutStart = 0, CutEnd = 0, FadeIn = 0, FadeOut = 0, Overlap = 0;
};

// The part of a broadcast-wave bext chunk the import reads.
struct TBextInfo {
  QString Description;
  QString Originator;
};

// The engine's metadata handler (registered for IMetadataHandler): fills a file item from its side
// files (".tmd" and those of two other systems), from the program's own custom tag (a TXXX frame
// "Trevalon" holding the item's XML), from the file's length and from its native tags, and writes
// the side file and the custom tag. Each reader fills only what is still wanted and removes what
// it filled from the sets. One handler serves one item; the file is scanned at most once.
class TBassMetadataHandler : public TUpdateObject, public virtual IMetadataHandler {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassMetadataHandler(const Ref<IInstanceData>& iInstance);
  ~TBassMetadataHandler() override;

  void SetItem(const Ref<IFilePlaylistItem>& iItem) override;
  void ReadTMDEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) override;
  void ReadCustomTagEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) override;
  void ReadDurationEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) override;
  void ReadNativeTagsEx(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions) override;
  QString GetTagData(const QString& iTag) override;
  void WriteTMD() override;
  void WriteCustomTag() override;

  // The gain of a ReplayGain text ("-7.5 dB"); false when it is not a number.
  static bool ParseGainValue(const QString& iText, double& oValue);

private:
  // TBassMetadataHandler.cpp: side files and the custom tag.
  Ref<IFilePlaylistItem> Item();
  QString TMDFilename(bool iInFolder);
  bool ReadTMDFile(const QString& iFilename);
  bool ReadDBEFile(const QString& iFilename);
  bool ReadPFMDFile(const QString& iFilename, TCuePositionTypes& ioCuePositions);
  // Loads the item from its XML element, keeping its file name.
  void LoadItemXML(const QString& iXML);

  // TBassMetadataHandler_Scan.cpp: the one scan of the file and the other systems' blocks.
  void ScanFile();
  void ScanSummary(const TAudioFileSummary& iSummary);
  void ScanDigas(const Ref<IFileData>& iData);
  void ScanRadiohost(const Ref<IFileData>& iData);

  // TBassMetadataHandler_Tags.cpp: the native tags into the item.
  void ApplyID3v2(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions);
  void ApplyID3v1(TMetadataParts& ioParts);
  void ApplyAPE(TCuePositionTypes& ioCuePositions);
  void ApplyNamedTags(TMetadataParts& ioParts, bool iMP4);
  void ApplyDigas(TCuePositionTypes& ioCuePositions);
  void ApplyRiff(TMetadataParts& ioParts, TCuePositionTypes& ioCuePositions);
  void ApplyRadiohost(TCuePositionTypes& ioCuePositions);
  void ApplyYear(const QString& iValue, bool iDateAsYear);
  bool ApplyReplayGain(const Ref<IStrings>& iTags);
  QString CleanTagText(const QString& iText);
  void AddAttribute(const QString& iName, const QString& iValue);
  void SetListAttribute(const QString& iName, const QStringList& iList);
  void AddNumberAttribute(const QString& iName, int iNumber);
  void SetCue(TCuePositionTypes& ioCuePositions, TCuePositionType iType, TTimeValue iValue);

  TBassMetadataHandlerState fState = hsUninitialized;
  Ref<IFilePlaylistItem> fItem;
  TAudioChannelInfo fChannelInfo;
  TFileImportOptions fFileImportOptions;
  double fDuration = 0;
  TTagDataTypes fTagDataTypes;
  Ref<IStrings> fTagData;
  QByteArray fTagDataID3v1;
  TID3v2Tag fTagDataID3v2;
  QString fTagDataRiffDISP;
  TBextInfo fTagDataBEXT;
  std::vector<TDigasLocInfo> fTagDataDigas;
  double fTagDataDigasFrameLength = 0;
  TRadiohostHead fTagDataRadiohostHead;
  double fTagDataRadiohostIntro = 0;
};
