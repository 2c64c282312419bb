#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>
#include <QStringList>

class IInstanceData;
class IMultiPlaylist;
class IPlaylist;

// What a mixdown renders: format and channel mode of the file, the sample rate of the mix, the
// encoder's extra options and the regions whose items sound.
struct TMixdownFormat {
  TEncoderFileFormat FileFormat = effWAV16;
  int Bitrate = 128;
  TEncoderStereoMode StereoMode = esmStereo;
  int SampleRate = 44100;
  QString EncoderOptions;
  TByteSet IncludedRegions = TByteSet().set();
};

// A temporary playlist of the cueable items of iItems, in order (the same item objects), read
// under iItems' lock; oLeftOut gets the summaries of the others.
Ref<IPlaylist> CollectMixdownItems(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems,
                                   QStringList& oLeftOut);
// The time line the playout would give the items: one after the other from 0, containers expanded
// in their place, overlaps from the items' cue data.
Ref<IMultiPlaylist> MixdownTimeline(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems);
// Renders the cueable items of iItems into ioFilename (which gains the format's extension when it
// has none) and returns when the file is complete, on the caller's thread. Items left out are
// logged as warnings; an item that cannot be opened sounds as silence of its length. Raises when
// the mix or the encoder cannot start, or when the encoder ends before the mix does.
void MixdownPlaylist(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iItems, QString& ioFilename,
                     const TMixdownFormat& iFormat);
