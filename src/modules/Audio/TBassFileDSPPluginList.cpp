/*
 * Runs a whole file through the enabled plug-ins in one or more passes, each decoding what the
 * pass before it produced. The chain is first split into lists of cloned plug-ins; each list is
 * then attached to a decoding channel, and the blocks pulled from it are gathered in memory as the
 * next pass's input. A plug-in that needs preprocessing starts a pass because it has to read the
 * sound as the earlier plug-ins left it.
 */
#include "modules/Audio/TBassFileDSPPluginList.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/TBassFileDataChannel.h"
#include "Playlist/TVirtualWAVFile.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Serialization/TPersistentField.h"
#include "platform/audio/AudioLibrary.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Detaches the pass, stops the progress and frees the channel however the pass ends.
class TPassCleanup {
public:
  TPassCleanup(TBassFileDSPPluginList& iPass, IProgressIndicator& iProgress)
      : fPass(iPass), fProgress(iProgress) {}
  ~TPassCleanup() {
    fPass.Detach();
    // Preprocessing can throw before the progress was started, and then there is nothing to stop.
    if (fProgressStarted) fProgress.StopProgress();
  }
  TPassCleanup(const TPassCleanup&) = delete;
  TPassCleanup& operator=(const TPassCleanup&) = delete;
  void ProgressStarted() { fProgressStarted = true; }

private:
  TBassFileDSPPluginList& fPass;
  IProgressIndicator& fProgress;
  bool fProgressStarted = false;
};

}  // namespace

const TInstanceObjectClass& TBassFileDSPPluginList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassFileDSPPluginList, TBaseBassDSPPluginList>(
      QStringLiteral("TBassFileDSPPluginList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("FileDSPPlugins")),
       SerializableListGUIDsAttribute(IBassFileDSPPluginList::IID, IBassFileDSPPlugin::IID)});
  return info;
}

Ref<IBassFileDSPPlugin> TBassFileDSPPluginList::GetFilePlugin(int iIndex) {
  return Supports<IBassFileDSPPlugin>(GetPlugin(iIndex));
}

std::vector<Ref<TBassFileDSPPluginList>> TBassFileDSPPluginList::SplitIntoPasses() {
  TReadGuard guard(*this);
  std::vector<Ref<TBassFileDSPPluginList>> passes;
  for (int i = 0; i < static_cast<int>(fItems.size()); ++i) {
    const Ref<IBassDSPPlugin> plugin = InternalGetItem(i);
    // Enabled A, disabled B that needs preprocessing and enabled C give the passes [A] and [C].
    // The first item opens a pass in any case, so back() below has a list to return.
    if (i == 0 || plugin->GetCapabilities().Contains(pcNeedsPreprocessing))
      passes.push_back(MakeRef<TBassFileDSPPluginList>(Instance()));
    if (!plugin->GetEnabled()) continue;
    passes.back()->Add(Supports<IBassFileDSPPlugin>(plugin->Clone()));
  }
  return passes;
}

Ref<IFileData> TBassFileDSPPluginList::ProcessFile(const Ref<IFileData>& iFile,
                                                   const Ref<IProgressIndicator>& iProgressIndicator) {
  // With no enabled plug-in no pass runs and the caller gets its own file back, not a WAV copy.
  Ref<IFileData> result = iFile;
  for (const Ref<TBassFileDSPPluginList>& pass : SplitIntoPasses())
    if (pass->GetCount() > 0) result = RunPass(*pass, result, iProgressIndicator);
  return result;
}

Ref<IFileData> TBassFileDSPPluginList::RunPass(TBassFileDSPPluginList& iPass, const Ref<IFileData>& iFile,
                                               const Ref<IProgressIndicator>& iProgressIndicator) {
  const TBassFileDataChannel channel(iFile, 0, QString());
  const TAudioHandle handle = channel.Handle();
  BassCheck(QStringLiteral("BASS_StreamCreateFileUser"), handle != 0);
  TAudioChannelInfo info;
  BassCheck(QStringLiteral("BASS_ChannelGetInfo"), AudioChannelGetInfo(handle, info));
  const std::int64_t length = AudioChannelGetLength(handle, apmByte);

  // Declared after the channel and so destroyed before it: the plug-ins are detached while the
  // channel object still exists, also on an exception.
  TPassCleanup cleanup(iPass, *iProgressIndicator);
  const Ref<IBassFileDSPPlugin> first = iPass.GetFilePlugin(0);
  if (first->GetCapabilities().Contains(pcNeedsPreprocessing)) {
    first->Preprocess(handle, iProgressIndicator);
    // Preprocess may have read the channel forward; without the rewind the pass would miss the
    // start of the file.
    AudioChannelSetPosition(handle, 0, apmByte);
  }
  iPass.SetActive(true);
  iPass.Attach(handle);

  iProgressIndicator->SetTitle(Translate("Processing..."));
  iProgressIndicator->SetMax(1000);
  iProgressIndicator->StartProgress();
  cleanup.ProgressStarted();

  const Ref<TMemoryFileData> output = MakeRef<TMemoryFileData>();
  std::vector<char> buffer(kProcessBlockBytes);
  const QLocale locale;
  // Canceling is not an error here: the loop ends and the part decoded so far is still returned,
  // so a caller has to ask the indicator.
  while (!iProgressIndicator->WasCanceled() && AudioChannelIsActive(handle) == aasPlaying) {
    const int read = AudioChannelGetData(handle, buffer.data(), kProcessBlockBytes);
    if (read < 0) {
      // The layer reports its end on the read that finds it.
      if (AudioErrorGetCode() == aeEnded) break;
      RaiseBassError(QStringLiteral("BASS_ChannelGetData"));
    }
    output->Append(buffer.data(), read);
    const std::int64_t position = AudioChannelGetPosition(handle, apmByte);
    // Progress counts tenths of a percent: byte 333,333 of 1,000,000 gives 333, shown as 33.3%. An
    // unknown or zero length leaves it at 0.
    const auto progress = length > 0 ? std::clamp<std::int64_t>(
                                           std::llround(double(position) / double(length) * 1000.0), 0, 1000)
                                     : 0;
    iProgressIndicator->SetPosition(progress);
    iProgressIndicator->SetCurrentItem(locale.toString(double(progress) / 10.0, 'f', 1) + u'%');
  }
  // The output holds bare samples, so their format, channel count and rate are handed over here.
  return MakeRef<TVirtualWAVFile>(Instance(), Ref<IFileData>(output), sfFloat,
                                  static_cast<int>(info.Channels), static_cast<int>(info.Frequency));
}
