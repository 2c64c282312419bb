#pragma once

#include "modules/Encoder/ILocalEncoderConnections.h"
#include "modules/Encoder/TBaseEncoderConnection.h"

#include <memory>

class TAudioEncoder;
class TBassFileEncoder;
class TBassFileEncoderSettings;

// Records the programme into files of the file encoder's format, in Directory: each ending after
// SplitDuration minutes of audio, when the encoder's writer goes on into the next one without
// losing a frame. The first file is named by FilenameFormat at the connection's start, each next
// one at the time its audio starts (the previous file's start plus its split), whenever the main
// thread gets to hear of it. An encoder that ends within a second of its start (it died) starts no
// new file: the connection logs it and goes to ecsError.
class TAircheckEncoderConnection final : public TBaseEncoderConnection,
                                         public virtual IAircheckEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAircheckEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TAircheckEncoderConnection() override;

  QString GetDirectory() override { return ReadLocked(fDirectory); }
  void SetDirectory(const QString& iValue) override { SetField(fDirectory, cdECConnectionDetails, iValue); }
  QString GetFilenameFormat() override { return ReadLocked(fFilenameFormat); }
  void SetFilenameFormat(const QString& iValue) override { SetField(fFilenameFormat, cdECConnectionDetails, iValue); }
  int GetSplitDuration() override { return ReadLocked(fSplitDuration); }
  // The next file uses the new value; the running one goes on.
  void SetSplitDuration(int iValue) override;
  Ref<IFileEncoderSettings> GetEncoderSettings() override;

  // Waits until the encoder has taken the programme rendered so far (for callers that render
  // faster than real time).
  void WaitForEncoder();

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // The file format settings share the connection's lock.
  void SetMutex(const Ref<IMutex>& iMutex) override;
  // The queue observes the file format settings: a change of them is one of the connection's
  // details, so a running recording restarts in the new format.
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void StartConnection() override;
  void StopConnection() override;

private:
  static constexpr std::uint32_t kSplitChanged = 1024;

  struct TSplitFiles;

  void StartFile();
  // The encoder of recording iRecording ended at tick iTicks; on the connection's queue, so that
  // stopping an encoder under the lock never waits for its own notification.
  void EncoderWasNotified(int iRecording, std::int64_t iTicks, const QString& iProgramMessage);
  // The encoder of recording iRecording went on into iPath at tick iTicks.
  void NextFileWasOpened(int iRecording, const QString& iPath, std::int64_t iTicks);

  QString fDirectory;
  QString fFilenameFormat;
  int fSplitDuration = 0;
  Ref<TBassFileEncoderSettings> fEncoderSettings;
  Ref<TBassFileEncoder> fEncoder;
  std::unique_ptr<TAudioEncoder> fEncoderStream;
  // The naming of the running encoder's next files, shared with its writer thread.
  std::shared_ptr<TSplitFiles> fSplitFiles;
  std::int64_t fEncodeStartTime = 0;
  // Counts the encoders started, so that a late notification of an earlier one is ignored.
  int fRecording = 0;
};
