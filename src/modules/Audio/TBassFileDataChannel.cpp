/*
 * Opens a decoding channel over file data for the object's lifetime; callers test the handle for
 * 0.
 */
#include "modules/Audio/TBassFileDataChannel.h"

#include "modules/Audio/BassTools.h"
#include "Playlist/TFileDataStream.h"
#include "platform/audio/AudioLibrary.h"

TBassFileDataChannel::TBassFileDataChannel(const Ref<IFileData>& iData, std::uint32_t iFlags,
                                           const QString& iName) {
  fHandle = BassStreamCreateFileData(afsNoBuffer, iFlags, MakeRef<TFileDataStream>(iData), iName);
  // Asked at once, since a later library call can replace the code.
  if (fHandle == 0) fErrorCode = AudioErrorGetCode();
}

TBassFileDataChannel::~TBassFileDataChannel() {
  if (fHandle != 0) AudioStreamFree(fHandle);
}
