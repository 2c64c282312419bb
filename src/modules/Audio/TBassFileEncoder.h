#pragma once

#include "modules/Audio/IFileEncoder.h"
#include "Classes/Objects/TUpdateObject.h"

#include <atomic>
#include <functional>

// Files in the formats of the settings: five through command-line encoders (lame, twolame,
// oggenc, opusenc, flac) fed 16-bit PCM, WAV written by the program, or the user's own command.
// Keeps nothing between calls but the last SetupEncoder's bytes per second: one object per
// recording.
class TBassFileEncoder : public TUpdateObject, public virtual IBassFileEncoder {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBassFileEncoder(const Ref<IInstanceData>& iInstance);

  std::unique_ptr<TAudioEncoder> SetupEncoder(const Ref<IFileEncoderSettings>& iSettings, TAudioHandle iStream,
                                              QString& ioFilename, double iLimit, bool iPaused,
                                              const TAudioEncodeNotifyProc& iNotify = {}) override;
  // The next file of a split recording: its name as it stands (empty: the recording ends) and its
  // length in seconds.
  struct TNextFile {
    QString Filename;
    double Limit = 0;
  };
  // As SetupEncoder, but at the limit the encoder goes on without a gap into the next file that
  // iNextFile gives, called on the encoder's writer thread (see TAudioEncodeSetup::NextFile).
  std::unique_ptr<TAudioEncoder> SetupSplitEncoder(const Ref<IFileEncoderSettings>& iSettings, TAudioHandle iStream,
                                                   QString& ioFilename, double iLimit, bool iPaused,
                                                   std::function<TNextFile(int iFile)> iNextFile,
                                                   const TAudioEncodeNotifyProc& iNotify);
  int GetBytesPerSecond() override { return fBytesPerSecond.load(); }
  bool MustTranscode(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData,
                     TTranscodeCondition iCondition) override;
  void EncodeFileData(const Ref<IFileEncoderSettings>& iSettings, const Ref<IFileData>& iData, QString& ioFilename,
                      const Ref<IProgressIndicator>& iProgressIndicator) override;

  // The command line for a format (empty for the WAV forms, which need none), as the encoder runs
  // it; raises for a channel count the program cannot take.
  static QString CommandLine(TEncoderFileFormat iFormat, int iBitrate, TEncoderStereoMode iMode,
                             const QString& iOptions, int iRate, int iChannels, const QString& iFilename);

private:
  std::atomic<int> fBytesPerSecond{0};
};
