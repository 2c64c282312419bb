/*
 * Sets up a WAV file view over sample data supplied by the caller.
 */
#include "Playlist/TVirtualWAVFile.h"

TVirtualWAVFile::TVirtualWAVFile(const Ref<IInstanceData>& iInstance, const Ref<IFileData>& iSampleData,
                                 TSampleFormat iSampleFormat, int iChannelCount, int iSampleRate)
    : TBaseVirtualWAVFile(iInstance, iSampleFormat, iChannelCount, iSampleRate), fSampleData(iSampleData) {
  // Done here and not in the base constructor, where fSampleData is not yet set and a virtual call
  // would not reach this class's GetDataSize.
  BuildHeader();
}
