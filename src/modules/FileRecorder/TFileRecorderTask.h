#pragma once

#include "modules/FileRecorder/IFileRecorderTask.h"
#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Playlist/IAudioSource.h"

class TBassFileEncoderHandler;

// A recording task. Its constructor starts the recording on "FileRecorder_Input<n>" into the
// expanded file name and logs it; when that fails the task is in tsError with the error logged,
// and nothing is raised. "ENCODER_DIED" of its recording stops it, on the dispatch thread.
class TFileRecorderTask : public TUpdateObject, public virtual IFileRecorderTask, public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The task clones iConfig.
  TFileRecorderTask(const Ref<IInstanceData>& iInstance, const Ref<IFileRecorderTaskConfig>& iConfig);
  ~TFileRecorderTask() override;

  TFileRecorderTaskState GetState() override { return ReadLocked(fState); }
  Ref<IFileRecorderTaskConfig> GetConfig() override { return fConfig; }
  TDateTime GetStartTime() override { return ReadLocked(fStartTime); }
  QString GetFilename() override { return ReadLocked(fFilename); }
  double GetActualDuration() override;
  void Stop() override;
  // The input's levels while recording; none otherwise.
  void GetLevels(TLevelArray& oLevels) override;
  // While recording: waits until the encoder has written all the audio it took, for a caller that
  // reads the duration or the file right after the audio was produced.
  void WaitForEncoder();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void StartRecording();
  // Copies the finished recording; the outcome is logged. Runs without the task's lock.
  void CopyRecording(const QString& iRecording, const QString& iCopy);

  TFileRecorderTaskState fState = tsError;
  Ref<IFileRecorderTaskConfig> fConfig;
  TDateTime fStartTime = 0;
  QString fFilename;
  QString fCopyFilename;
  Ref<TBassFileEncoderHandler> fHandler;
  double fFinalDuration = 0;
};
