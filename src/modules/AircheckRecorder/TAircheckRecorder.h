#pragma once

#include "modules/Audio/IFileEncoder.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Objects/TUpdateObject.h"

class IConfigValues;
class ILevelInfo;
class TBassFileEncoderHandler;

// The recorder's states: no file; a file open with the encoder paused; recording.
#define TREVALON_TAircheckState(V) \
  V(asNotInitialized)              \
  V(asPaused)                      \
  V(asActive)
TREVALON_ENUM(TAircheckState, "as", TREVALON_TAircheckState)

// Records the logical input "Aircheck_Input<n>" into a file: OPEN creates the file with the encoder
// paused, ON records, OFF pauses, CLOSE ends the file. Its own non-stop mixer, pulled in real time
// by the no-audio output, keeps the file's time running while the input delivers nothing. It
// obeys the remote controller's "EXECUTE" texts that start with its remote ID and a blank (the
// start in any letter case, the command word in upper case). Any thread.
class TAircheckRecorder : public TUpdateObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAircheckRecorder(const Ref<IInstanceData>& iInstance);
  ~TAircheckRecorder() override;

  // The settings of the window that owns the recorder: "InputNumber" (1 to 8), "DefaultFolder",
  // "FilenameFormat", "RemoteID" and the file format's values.
  void SetConfig(const Ref<IConfigValues>& iValues);
  // Starts hearing the remote controller's commands.
  void Listen();
  // The commands a recorder with that remote ID carries out.
  static TCommandDeclarations Commands(const QString& iRemoteID);

  // A command without the remote ID: "ON", "OFF", "CLOSE", "OPEN" or "OPEN <file name>"; others
  // do nothing, and those the state does not allow do nothing but say why in the log.
  void ExecuteCommand(const QString& iCommand);
  // The same for a command from a remote, a schedule or an action, which has nobody to show a
  // failure to: a failure is logged "Aircheck: %s" (error) instead of raised.
  void ExecuteCommandLogged(const QString& iCommand);
  // Opens a file named by the template (expanded with the instance's clock); raises on failure and
  // leaves nothing attached.
  bool SetupMixerAndRecording(const QString& iFilenameTemplate);
  // Each (and the open above) does nothing and returns false in a state that does not allow it.
  bool StartRecording();
  bool PauseRecording();
  bool CloseRecording();

  int GetInputNumber() { return ReadLocked(fInputNumber); }
  // Clamped to 1..8.
  void SetInputNumber(int iValue);
  QString GetDefaultFolder() { return ReadLocked(fDefaultFolder); }
  void SetDefaultFolder(const QString& iValue) { SetFieldDefault(fDefaultFolder, iValue); }
  QString GetFilenameFormat() { return ReadLocked(fFilenameFormat); }
  void SetFilenameFormat(const QString& iValue) { SetFieldDefault(fFilenameFormat, iValue); }
  // "InputNumber", "DefaultFolder", "FilenameFormat" and the file format's values, as SetConfig
  // reads them.
  Ref<IConfigValues> GetConfig();

  TAircheckState GetState() { return ReadLocked(fState); }
  QString GetCurrentFilename() { return ReadLocked(fCurrentFilename); }
  // Seconds of audio the encoder has been given for the file.
  double GetRecordedDuration();
  // Waits until the encoder has written all the audio it took (for a caller that reads the
  // duration right after the audio was produced).
  void WaitForEncoder();
  Ref<IBassFileEncoderSettings> GetEncoderSettings() { return fEncoderSettings; }
  // The levels of the input being recorded; none while no file is open.
  Ref<ILevelInfo> GetLevelInfo();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  QString CommandOwner();
  void LogRefusal(const QString& iCommand);

  int fInputNumber = 1;
  const Ref<IBassFileEncoderSettings> fEncoderSettings;
  QString fDefaultFolder;
  QString fFilenameFormat = QStringLiteral("%Y%M%D-%h%m%s");
  QString fRemoteID = QStringLiteral("AIRCHECK");
  // The input's mixer and the encoder of the open file.
  Ref<TBassFileEncoderHandler> fRecording;
  TAircheckState fState = asNotInitialized;
  QString fCurrentFilename;
  bool fListening = false;
};
