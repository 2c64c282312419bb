/*
 * Scales each frame by a volume interpolated linearly between time-stamped nodes. Accept lets
 * through only node lists in time order, which Process relies on to walk them forwards once per
 * block.
 */
#include "platform/audio/TAudioEnvelopeEffect.h"

#include "platform/audio/TAudioLastError.h"

bool TAudioEnvelopeEffect::Accept(const TAudioFXVolumeEnvelope& iParameters) {
  if (iParameters.NodeCount < 0 || iParameters.NodeCount > kAudioFXMaxEnvelopeNodes) return FailAudio(aeIllParam);
  // Equal positions pass: two nodes at one time make a sudden step in volume.
  for (int i = 1; i < iParameters.NodeCount; ++i)
    if (iParameters.Nodes[i].Position < iParameters.Nodes[i - 1].Position) return FailAudio(aeIllParam);
  return true;
}

// [audio thread]
void TAudioEnvelopeEffect::Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) {
  bool changed;
  fParameters = Snapshot(changed);
  // New parameters restart the envelope's own clock, which counts frames and is used when Follow
  // is off.
  if (changed) fProcessed = 0;
  const TAudioFXVolumeEnvelope& envelope = fParameters;
  const std::int64_t start = envelope.Follow ? iPosition : fProcessed;
  fProcessed += iFrames;
  if (envelope.NodeCount == 0) return;
  int node = 0; // first node after the current time
  for (int i = 0; i < iFrames; ++i) {
    const double time = static_cast<double>(start + i) / iRate;
    while (node < envelope.NodeCount && envelope.Nodes[node].Position <= time) ++node;
    float factor;
    if (node == 0) {
      factor = envelope.Nodes[0].Volume;
    } else if (node == envelope.NodeCount) {
      factor = envelope.Nodes[node - 1].Volume;
    } else {
      const TAudioFXEnvelopeNode& a = envelope.Nodes[node - 1];
      const TAudioFXEnvelopeNode& b = envelope.Nodes[node];
      const double span = b.Position - a.Position;
      // From volume 0 at 1 s to volume 1 at 3 s, a time of 1.5 s gives 0.5 / 2 = 0.25.
      factor = span > 0 ? static_cast<float>(a.Volume + (b.Volume - a.Volume) * (time - a.Position) / span) : b.Volume;
    }
    for (int c = 0; c < iChannels; ++c)
      if (AudioFXCoversChannel(envelope.Channel, c)) ioFrames[i * iChannels + c] *= factor;
  }
}
