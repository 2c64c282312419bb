#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct LilvInstanceImpl;

// One LV2 effect running on interleaved float audio of a fixed format. Channels are given to the
// plug-in in groups of its audio inputs, one plug-in instance per group (a mono effect on stereo
// runs twice); a plug-in whose inputs and outputs differ in number runs once, each input taking
// the mean of the channels that fall to it (channel c to input c mod inputs) or, with fewer
// channels than inputs, channel i mod channels, and the outputs mapped onto the channels the same
// way (a mono output fills every channel), so that no channel stays unprocessed. Its parameters are its control inputs in port order: set from any thread, taken by
// the processing at its next block. Everything is allocated and activated here, so Process
// neither allocates nor locks. Raises Exception with the reason when the plug-in cannot be found
// or started.
class TLV2Effect {
public:
  // A control input as the plug-in describes it: its name and range (its lowest value, its highest
  // and the one it starts with; a bound the plug-in leaves open is 0 below, 1 above), and whether
  // it is a switch.
  struct TParameterInfo {
    QString Name;
    float Minimum = 0;
    float Maximum = 1;
    float Default = 0;
    bool Toggled = false;
  };

  // Frames run through the plug-in at a time.
  static constexpr int kBlockFrames = 512;

  TLV2Effect(const QString& iURIOrBundle, int iSampleRate, int iChannels);
  ~TLV2Effect();
  TLV2Effect(const TLV2Effect&) = delete;
  TLV2Effect& operator=(const TLV2Effect&) = delete;

  const QString& Name() const { return fName; }
  int ParamCount() const { return static_cast<int>(fParams.size()); }
  const std::vector<TParameterInfo>& ParamInfo() const { return fParamInfo; }
  float GetParam(int iIndex) const;
  void SetParam(int iIndex, float iValue);

  // [audio thread]
  void Process(float* ioFrames, int iFrames, int iChannels);

private:
  void FreeInstances();
  // Gives every port of a new instance memory of its own kind.
  void ConnectPorts(LilvInstanceImpl* iInstance);
  // Empty event input, full room for event output, before every run. [audio thread]
  void PrepareAtomPorts(std::size_t iGroup);
  // The mapping of a plug-in whose inputs and outputs differ in number. [audio thread]
  static void MapOntoPort(const float* iBlock, std::size_t iChannels, int iFrames, std::size_t iPort,
                          std::size_t iPorts, float* oBuffer);
  static void MapOntoChannels(const std::vector<float>* iOutputs, std::size_t iCount, int iFrames, float* ioBlock,
                              std::size_t iChannels);

  QString fName;
  int fChannels = 0;
  std::vector<LilvInstanceImpl*> fInstances;
  std::vector<std::uint32_t> fAudioInputs, fAudioOutputs;  // port indexes
  std::vector<std::uint32_t> fControlInputs;               // the parameters' port indexes
  std::vector<std::uint32_t> fAtomInputs, fAtomOutputs;
  std::uint32_t fPortCount = 0;
  std::unique_ptr<std::atomic<float>[]> fParamStaging;  // set by control threads
  std::vector<float> fParams;                           // what the plug-ins read [audio thread]
  std::vector<TParameterInfo> fParamInfo;
  // Per instance, in order: a block per audio input, then per audio output.
  std::vector<std::vector<float>> fAudioBuffers;
  // Per instance: a sequence per event input, then per event output.
  std::vector<std::vector<std::uint64_t>> fAtomBuffers;
  // A block of room for every port of another kind (control outputs, CV), shared by the instances.
  std::vector<float> fScratch;
  std::uint32_t fAtomSequence = 0, fAtomChunk = 0;
};
