#include "modules/Audio/TBassFileDataChannel.h"

#include "modules/Audio/BassTools.h"
#include "Playlist/TFileDataStream.h"
#include "platform/audio/AudioLibrary.h"

TBassFileDataChannel::TBassFileDataChannel(const Ref<IFileData>& iData, std::uint32_t iFlags,
                                           const QString& iName) {
  const Ref<TFileDataStream> stream = MakeRef<TFileDataStream>(iData);
  stream->AddRef();  // the channel's, released by its close callback (also when the open fails)
  fHandle = AudioStreamCreateFileUserNamed(afsNoBuffer, iFlags | asfDecode | asfFloat, BassFileProcs,
                                           static_cast<IStream*>(stream.Get()), iName);
  if (fHandle == 0) fErrorCode = AudioErrorGetCode();
}

TBassFileDataChannel::~TBassFileDataChannel() {
  if (fHandle != 0) AudioStreamFree(fHandle);
}
