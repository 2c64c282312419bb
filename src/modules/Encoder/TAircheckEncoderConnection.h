#pragma once

#include "modules/Encoder/ILocalEncoderConnections.h"
#include "modules/Encoder/TBaseEncoderConnection.h"

#include <memory>

class TAudioEncoder;
class TBassFileEncoder;
class TBassFileEncoderSettings;

// Records the programme into files of the file encoder's format: each named by FilenameFormat at
// its start, in Directory, each ending after SplitDuration minutes of audio, when the next one
// starts. An encoder that ends within a second of its start (it died) starts no new file: the
// connection logs it and goes to ecsError.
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
  void SetSplitDuration(int iValue) override { SetField(fSplitDuration, kSplitChanged, iValue); }
  Ref<IFileEncoderSettings> GetEncoderSettings() override;

  // Waits until the encoder has taken the programme rendered so far (for callers that render
  // faster than real time).
  void WaitForEncoder();

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void StartConnection() override;
  void StopConnection() override;

private:
  static constexpr std::uint32_t kSplitChanged = 1024;

  void StartFile();
  // The encoder of file iFile ended at tick iTicks; on the connection's queue, so that stopping
  // an encoder under the lock never waits for its own notification.
  void EncoderWasNotified(int iFile, std::int64_t iTicks);

  QString fDirectory;
  QString fFilenameFormat;
  int fSplitDuration = 0;
  Ref<TBassFileEncoderSettings> fEncoderSettings;
  Ref<TBassFileEncoder> fEncoder;
  std::unique_ptr<TAudioEncoder> fEncoderStream;
  std::int64_t fEncodeStartTime = 0;
  // Counts the files, so that a late notification of an earlier one is ignored.
  int fFile = 0;
};
