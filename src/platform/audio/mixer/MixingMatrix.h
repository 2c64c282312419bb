#pragma once

#include <cstdint>
#include <vector>

// Mixing matrices route the channels of an input into the channels of a mixer. A matrix is stored
// row by row: the gain from input channel i to output channel o of a block that starts at element
// Offset is at Offset + o * InChannels + i.
using TMixMatrix = std::vector<float>;

// How an input is plugged into a region of a mixer (see RegionMatrix).
enum TRegionRouting : int {
  rrDirect,   // channel counts match: plain add, no matrix
  rrDownmix,  // the mixer downmixes the input to its one or two channels itself
  rrMatrix,   // the matrix maps the input into the output rows of its region
  rrNone      // the region does not exist: the input is not routed anywhere
};

// Clears the whole matrix, then writes the standard routing of InChannels into OutChannels at
// Offset: identity for equal counts, the upmix and downmix tables of the speaker layouts otherwise.
// Throws ERangeError when the block does not fit the matrix.
void FillMixingMatrix(int iInChannels, int iOutChannels, int iOffset, TMixMatrix& oMatrix);

// Whether the matrix plays input channel i on output channel i and nothing else (equal counts), so
// that mixing through it gives exactly what mixing without a matrix gives.
bool IsIdentityMatrix(const TMixMatrix& iMatrix, int iInChannels, int iOutChannels);

// The routing of an input of InChannels into region Region of a mixer of OutChannels divided into
// RegionCount equal regions; oMatrix gets InChannels * OutChannels elements (zeros unless the routing
// is rrMatrix).
TRegionRouting RegionMatrix(int iInChannels, int iOutChannels, int iRegionCount, int iRegion,
                            TMixMatrix& oMatrix);

// The matrix that plays a mixer of ChannelCount channels into output channels ChannelOffset ..
// ChannelOffset + ChannelCount - 1 of a parent of ParentChannels. Throws ERangeError when the range
// lies beyond the parent's channels.
TMixMatrix SubMixerMatrix(int iParentChannels, int iChannelOffset, int iChannelCount);
