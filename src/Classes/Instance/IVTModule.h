#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QString>

class IConfigObjectList;
class IFileEncoderSettings;

// What a voice-track recorder does besides recording, as the operator sets it.
#define TREVALON_TVTOption(V)                                \
  V(vtoShowTitle, "Show artist and title of item A and B") \
  V(vtoAdjustPlayerVolume, "Adjust player volume")          \
  V(vtoAutoFadeOutPlayerA, "Auto fadeout player A at Fade Out") \
  V(vtoCartwall, "Use cartwall (requires VTCartwall module)")
TREVALON_ENUM(TVTOption, "vto", TREVALON_TVTOption)
using TVTOptions = TEnumSet<TVTOption>;

inline TVTOptions DefaultVTOptions() {
  return {vtoShowTitle, vtoAdjustPlayerVolume, vtoCartwall};
}
inline TProgressBarOptions DefaultVTProgressBarOptions() {
  return {pboEnabled, pboRamp, pboSplit};
}

// Where voice tracking keeps its settings.
inline const QString kVTCategory = QStringLiteral("VoiceTracking");

// Messages of voice tracking: the module sends the first two (no data) when the first recorder
// opens and the last one closes; a recorder broadcasts the third when a fader moves, with the
// player ("A" or "B"), the level in dB (double) and the source ("GUI" or "REMOTE").
inline const QString kVTStart = QStringLiteral("VT_START");
inline const QString kVTStop = QStringLiteral("VT_STOP");
inline const QString kVTVolume = QStringLiteral("VT_VOLUME");

// The voice-tracking module as the recorder, the windows that open it and console remotes reach it
// (GetModule). Settings are read and written under the module's lock: any thread.
class IVTModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{04830A23-A37C-49FC-A548-85CF7E9B95F2}"_guid;

  virtual TVTOptions GetOptions() = 0;
  virtual void SetOptions(const TVTOptions& iValue) = 0;
  // The folder saved voice tracks go to, with the root folder in place of "$DATAFOLDER".
  virtual QString GetOutputFolder() = 0;
  virtual void SetOutputFolder(const QString& iValue) = 0;
  // The module's own settings object (not a copy): the format of saved voice tracks.
  virtual Ref<IFileEncoderSettings> GetFileEncoderSettings() = 0;
  virtual TProgressBarOptions GetProgressBarOptions() = 0;
  virtual void SetProgressBarOptions(const TProgressBarOptions& iValue) = 0;
  // The module's own list of file effects (an IBassFileDSPPluginList) run over every new take.
  virtual Ref<IConfigObjectList> GetDefaultEffects() = 0;
  // A recorder opened / closed: the first opening sends "VT_START", the last closing "VT_STOP".
  virtual void VTStarted() = 0;
  virtual void VTStopped() = 0;
  // A recorder is open.
  virtual bool IsStarted() = 0;
};
