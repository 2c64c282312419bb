#pragma once

#include "Playlist/IFileEncoder.h"
#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/TModule.h"

// Voice tracking: the settings every recorder reads (category "VoiceTracking"), the audio device
// nodes the recorder plays and records on, the count of open recorders with "VT_START" and
// "VT_STOP" around them, the voice-tracking commands, and the prefix "NOVT ": a command behind it
// runs only while no recorder is open. Registers the script events ONVTON, ONVTOFF, ONVTVOLUME.
// Its handlers run on the dispatch worker; the settings are guarded by the object's lock.
class TVTModule : public TModule, public virtual IVTModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  // Reads the settings, adds the four device nodes and observes the remote controller.
  void Initialize() override;
  void Finalize() override;
  Ref<IStrings> GetCommandList() override;

  TVTOptions GetOptions() override;
  void SetOptions(const TVTOptions& iValue) override;
  QString GetOutputFolder() override;
  void SetOutputFolder(const QString& iValue) override;
  Ref<IFileEncoderSettings> GetFileEncoderSettings() override;
  TProgressBarOptions GetProgressBarOptions() override;
  void SetProgressBarOptions(const TProgressBarOptions& iValue) override;
  Ref<IConfigObjectList> GetDefaultEffects() override;
  void VTStarted() override;
  void VTStopped() override;
  bool IsStarted() override;

  // The commands of voice tracking in the order command editors offer them.
  static QStringList Commands();
  // Their forms as the remote controller and the user guide list them.
  static TCommandDeclarations Declarations();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void AddDeviceNodes();

  int fVTCount = 0;
  TVTOptions fOptions = DefaultVTOptions();
  QString fOutputFolder;
  Ref<IFileEncoderSettings> fFileEncoderSettings;
  TProgressBarOptions fProgressBarOptions = DefaultVTProgressBarOptions();
  Ref<IConfigObjectList> fDefaultEffects;
};
