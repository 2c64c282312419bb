/*
 * Runs an LV2 plug-in through lilv on blocks of interleaved audio. The constructor finds the
 * plug-in, sorts its ports by kind, and then creates, connects and activates the instances, all
 * under the world's lock. The instances keep raw pointers into the buffers, so these must not be
 * resized afterwards. Process copies the staged parameters to where the ports read them, then for
 * each block spreads the channels over the input buffers, resets the event ports, runs the
 * instances and writes the output buffers back. Control threads touch only the atomic staging
 * values.
 */
#include "modules/ExternalDSP/TLV2Effect.h"

#include "modules/ExternalDSP/TLV2World.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counted in 64-bit words because LV2 atoms must start on an 8-byte boundary, which a vector of
// std::uint64_t provides.
constexpr std::size_t kAtomCapacityWords = 1024;  // 8 KiB per event port

// The port classes of a plug-in, made once per effect.
struct TPortClasses {
  // Creates nodes in the world, so the caller must hold its lock, both here and when the nodes are
  // freed.
  explicit TPortClasses(LilvWorld* iWorld)
      : Audio(lilv_new_uri(iWorld, LV2_CORE__AudioPort)),
        Control(lilv_new_uri(iWorld, LV2_CORE__ControlPort)),
        Input(lilv_new_uri(iWorld, LV2_CORE__InputPort)),
        Output(lilv_new_uri(iWorld, LV2_CORE__OutputPort)),
        Atom(lilv_new_uri(iWorld, LV2_ATOM__AtomPort)),
        Toggled(lilv_new_uri(iWorld, LV2_CORE__toggled)) {}
  ~TPortClasses() {
    for (LilvNode* node : {Audio, Control, Input, Output, Atom, Toggled}) lilv_node_free(node);
  }
  // The struct owns its nodes; a copy would free them a second time.
  TPortClasses(const TPortClasses&) = delete;
  TPortClasses& operator=(const TPortClasses&) = delete;
  LilvNode* Audio;
  LilvNode* Control;
  LilvNode* Input;
  LilvNode* Output;
  LilvNode* Atom;
  LilvNode* Toggled;
};

}  // namespace

TLV2Effect::TLV2Effect(const QString& iURIOrBundle, int iSampleRate, int iChannels) : fChannels(iChannels) {
  TLV2World& world = TLV2World::Instance();
  // Held to the end of the constructor. The mutex is not recursive, so nothing called from here
  // may take it again.
  const auto lock = world.Lock();
  const LilvPlugin* plugin = world.FindPlugin(iURIOrBundle);
  if (!plugin) throw Exception(FormatText(QStringLiteral("LV2 plugin \"%s\" not found"), {iURIOrBundle}));
  LilvNode* name = lilv_plugin_get_name(plugin);
  fName = QString::fromUtf8(name ? lilv_node_as_string(name) : "");
  lilv_node_free(name);

  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  LILV_FOREACH(nodes, i, required) {
    const char* feature = lilv_node_as_uri(lilv_nodes_get(required, i));
    if (!world.Supports(feature)) {
      // Copied before the list is freed, because feature points into one of the list's nodes.
      const QString missing = QString::fromUtf8(feature);
      lilv_nodes_free(required);
      throw Exception(FormatText(QStringLiteral("LV2 plugin \"%s\" needs %s"), {fName, missing}));
    }
  }
  lilv_nodes_free(required);

  const TPortClasses classes(world.World());
  // The event types must be numbered by the same map that the plug-in is given, or it would not
  // recognise its own sequences; so the map is taken from the feature list.
  LV2_URID_Map map{nullptr, nullptr};
  for (const LV2_Feature* const* feature = world.Features(); *feature; ++feature)
    if (std::strcmp((*feature)->URI, LV2_URID__map) == 0)
      map = *static_cast<const LV2_URID_Map*>((*feature)->data);
  fAtomSequence = map.map(map.handle, LV2_ATOM__Sequence);
  fAtomChunk = map.map(map.handle, LV2_ATOM__Chunk);

  fPortCount = lilv_plugin_get_num_ports(plugin);
  // lilv writes NaN where a port states no value, which is why the code below tests each value
  // before using it.
  std::vector<float> defaults(fPortCount, 0.0f), minimums(fPortCount, 0.0f), maximums(fPortCount, 0.0f);
  lilv_plugin_get_port_ranges_float(plugin, minimums.data(), maximums.data(), defaults.data());
  // Ports are visited in index order, which fixes the order of channels and parameters. Control
  // outputs and other kinds enter no list and stay on the scratch memory.
  for (std::uint32_t p = 0; p < fPortCount; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    const bool input = lilv_port_is_a(plugin, port, classes.Input);
    const bool output = lilv_port_is_a(plugin, port, classes.Output);
    if (lilv_port_is_a(plugin, port, classes.Audio)) {
      if (input) fAudioInputs.push_back(p);
      if (output) fAudioOutputs.push_back(p);
    } else if (lilv_port_is_a(plugin, port, classes.Atom)) {
      if (input) fAtomInputs.push_back(p);
      if (output) fAtomOutputs.push_back(p);
    } else if (lilv_port_is_a(plugin, port, classes.Control) && input) {
      fControlInputs.push_back(p);
    }
  }
  fParamStaging = std::make_unique<std::atomic<float>[]>(fControlInputs.size());
  for (std::size_t i = 0; i < fControlInputs.size(); ++i) {
    const std::uint32_t port = fControlInputs[i];
    // The starting value is the default, else the minimum, else 0: with no default and a minimum
    // of -12 the parameter starts at -12.
    const float value = !std::isnan(defaults[port])   ? defaults[port]
                        : !std::isnan(minimums[port]) ? minimums[port]
                                                      : 0.0f;
    fParamStaging[i].store(value, std::memory_order_relaxed);
    // The vector must be complete before ConnectPorts runs, since each control port is given the
    // address of its element.
    fParams.push_back(value);
    TParameterInfo info;
    const LilvPort* control = lilv_plugin_get_port_by_index(plugin, port);
    LilvNode* portName = lilv_port_get_name(plugin, control);
    info.Name = QString::fromUtf8(portName ? lilv_node_as_string(portName) : "");
    lilv_node_free(portName);
    info.Minimum = std::isnan(minimums[port]) ? 0.0f : minimums[port];
    // The fallback is never below the minimum, so the range cannot be reversed: an open maximum
    // over a minimum of 20 becomes 20, over a minimum of 0 it becomes 1.
    info.Maximum = std::isnan(maximums[port]) ? std::max(info.Minimum, 1.0f) : maximums[port];
    info.Default = value;
    info.Toggled = lilv_port_has_property(plugin, control, classes.Toggled);
    fParamInfo.push_back(std::move(info));
  }

  const std::size_t inputs = fAudioInputs.size(), outputs = fAudioOutputs.size();
  // Rounded up so that each channel has a group: 5 channels on a stereo plug-in give (5 + 2 - 1) /
  // 2 = 3 instances, the last with one spare input. The test for inputs above zero also guards the
  // division.
  const int groups = inputs == outputs && inputs > 0
                         ? (iChannels + static_cast<int>(inputs) - 1) / static_cast<int>(inputs)
                         : 1;
  fScratch.assign(std::size_t(fPortCount) * kBlockFrames, 0.0f);
  for (int g = 0; g < groups; ++g) {
    LilvInstance* instance = lilv_plugin_instantiate(plugin, iSampleRate, world.Features());
    if (!instance) {
      // The destructor does not run when a constructor throws, so the instances already started
      // are released here.
      FreeInstances();
      throw Exception(FormatText(QStringLiteral("LV2 plugin \"%s\" cannot be started"), {fName}));
    }
    fInstances.push_back(instance);
    ConnectPorts(instance);
    lilv_instance_activate(instance);
  }
}

TLV2Effect::~TLV2Effect() {
  const auto lock = TLV2World::Instance().Lock();
  FreeInstances();
}

// Does not lock by itself: both callers already hold the world's lock, and locking again would
// hang.
void TLV2Effect::FreeInstances() {
  for (LilvInstance* instance : fInstances) {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }
  fInstances.clear();
}

void TLV2Effect::ConnectPorts(LilvInstance* iInstance) {
  // Each port first gets its own block of scratch, so none is left unconnected; the loops below
  // then replace that address for the ports of a known kind.
  for (std::uint32_t p = 0; p < fPortCount; ++p)
    lilv_instance_connect_port(iInstance, p, &fScratch[std::size_t(p) * kBlockFrames]);
  for (std::size_t i = 0; i < fControlInputs.size(); ++i)
    lilv_instance_connect_port(iInstance, fControlInputs[i], &fParams[i]);
  for (const std::vector<std::uint32_t>* ports : {&fAudioInputs, &fAudioOutputs})
    for (const std::uint32_t port : *ports) {
      // Growing the outer vector moves the inner ones without moving their samples, so addresses
      // given to earlier instances stay valid.
      fAudioBuffers.emplace_back(kBlockFrames, 0.0f);
      lilv_instance_connect_port(iInstance, port, fAudioBuffers.back().data());
    }
  for (const std::vector<std::uint32_t>* ports : {&fAtomInputs, &fAtomOutputs})
    for (const std::uint32_t port : *ports) {
      fAtomBuffers.emplace_back(kAtomCapacityWords, 0);
      lilv_instance_connect_port(iInstance, port, fAtomBuffers.back().data());
    }
}

// [audio thread]
void TLV2Effect::PrepareAtomPorts(std::size_t iGroup) {
  // Follows the layout made by ConnectPorts: with 1 event input and 1 output, group 2 uses buffers
  // 4 and 5.
  const std::size_t perGroup = fAtomInputs.size() + fAtomOutputs.size();
  for (std::size_t i = 0; i < perGroup; ++i) {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(fAtomBuffers[iGroup * perGroup + i].data());
    if (i < fAtomInputs.size()) {
      // The size excludes the atom's own header; a body header with no events after it is an empty
      // sequence.
      sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
      sequence->atom.type = fAtomSequence;
      sequence->body = {0, 0};
    } else {
      // Tells the plug-in how much it may write, 1024 * 8 - 8 = 8184 bytes. The plug-in overwrites
      // this header with its result, so it has to be restored before each run.
      sequence->atom.size = static_cast<std::uint32_t>(kAtomCapacityWords * 8 - sizeof(LV2_Atom));
      sequence->atom.type = fAtomChunk;
    }
  }
}

// Returns the staged value, which the plug-in may not have seen yet. The index is not checked and
// must lie in 0 to ParamCount() - 1.
float TLV2Effect::GetParam(int iIndex) const {
  return fParamStaging[static_cast<std::size_t>(iIndex)].load(std::memory_order_relaxed);
}

// Stores the value as given, without clamping it to the range in ParamInfo; the index must be
// valid as in GetParam.
void TLV2Effect::SetParam(int iIndex, float iValue) {
  fParamStaging[static_cast<std::size_t>(iIndex)].store(iValue, std::memory_order_relaxed);
}

// [audio thread]
void TLV2Effect::Process(float* ioFrames, int iFrames, int iChannels) {
  // The instances were laid out for fChannels, so audio of another channel count is left
  // unchanged, as it is for a plug-in without audio outputs.
  if (fAudioOutputs.empty() || iChannels != fChannels) return;
  // Taken once per call, so all blocks and instances of this call use the same values. Relaxed
  // order is enough, as each parameter stands alone.
  for (std::size_t i = 0; i < fParams.size(); ++i)
    fParams[i] = fParamStaging[i].load(std::memory_order_relaxed);
  const std::size_t inputs = fAudioInputs.size(), outputs = fAudioOutputs.size();
  const std::size_t portsPerGroup = inputs + outputs;
  const std::size_t channels = std::size_t(iChannels);
  for (int done = 0; done < iFrames; done += kBlockFrames) {
    // The buffers hold kBlockFrames frames, so longer calls are split: 1200 frames run as 512, 512
    // and 176.
    const int frames = std::min(kBlockFrames, iFrames - done);
    float* block = ioFrames + static_cast<std::size_t>(done) * channels;
    if (inputs != outputs) {
      // One instance: its inputs and outputs are mapped onto all channels, nothing left dry.
      for (std::size_t i = 0; i < inputs; ++i)
        MapOntoPort(block, channels, frames, i, inputs, fAudioBuffers[i].data());
      PrepareAtomPorts(0);
      lilv_instance_run(fInstances[0], static_cast<std::uint32_t>(frames));
      MapOntoChannels(&fAudioBuffers[inputs], outputs, frames, block, channels);
      continue;
    }
    for (std::size_t g = 0; g < fInstances.size(); ++g) {
      // Groups read and write separate channels, so one group's output never becomes another's
      // input.
      const std::size_t first = g * inputs;  // the group's first channel
      for (std::size_t i = 0; i < inputs; ++i) {
        float* buffer = fAudioBuffers[g * portsPerGroup + i].data();
        // The last group may reach past the final channel: with 3 channels on a stereo plug-in,
        // group 1 covers channels 2 and 3, and the missing one is fed silence.
        const std::size_t channel = first + i;
        for (int f = 0; f < frames; ++f)
          buffer[f] = channel < channels ? block[std::size_t(f) * channels + channel] : 0.0f;
      }
      PrepareAtomPorts(g);
      lilv_instance_run(fInstances[g], static_cast<std::uint32_t>(frames));
      for (std::size_t o = 0; o < outputs; ++o) {
        const float* buffer = fAudioBuffers[g * portsPerGroup + inputs + o].data();
        const std::size_t channel = first + o;
        // Output for a channel that does not exist is dropped; writing it would spill into the
        // next frame.
        if (channel >= channels) continue;
        for (int f = 0; f < frames; ++f) block[std::size_t(f) * channels + channel] = buffer[f];
      }
    }
  }
}

// Of N sources onto K targets: target k is the mean of the sources s with s mod K = k when there
// are at least as many sources, else source k mod N. [audio thread]
void TLV2Effect::MapOntoPort(const float* iBlock, std::size_t iChannels, int iFrames, std::size_t iPort,
                             std::size_t iPorts, float* oBuffer) {
  if (iChannels < iPorts) {
    const std::size_t channel = iPort % iChannels;
    for (int f = 0; f < iFrames; ++f) oBuffer[f] = iBlock[std::size_t(f) * iChannels + channel];
    return;
  }
  // Divides by the number of channels the loop below adds up: 5 channels on 2 inputs give (5 - 0 +
  // 1) / 2 = 3 for input 0 (channels 0, 2, 4) and (5 - 1 + 1) / 2 = 2 for input 1. As iPort is
  // below iPorts and iPorts does not exceed iChannels here, the count is at least 1.
  const float share = 1.0f / float((iChannels - iPort + iPorts - 1) / iPorts);
  for (int f = 0; f < iFrames; ++f) {
    float sum = 0.0f;
    for (std::size_t c = iPort; c < iChannels; c += iPorts) sum += iBlock[std::size_t(f) * iChannels + c];
    oBuffer[f] = sum * share;
  }
}

// [audio thread]
void TLV2Effect::MapOntoChannels(const std::vector<float>* iOutputs, std::size_t iCount, int iFrames, float* ioBlock,
                                 std::size_t iChannels) {
  // Overwrites the block, so all inputs must have been read from it before. iCount must not be
  // zero, which Process ensures by its early return.
  for (std::size_t c = 0; c < iChannels; ++c) {
    if (iCount < iChannels) {
      // With 2 outputs on 3 channels, the channels take outputs 0, 1 and 0.
      const float* buffer = iOutputs[c % iCount].data();
      for (int f = 0; f < iFrames; ++f) ioBlock[std::size_t(f) * iChannels + c] = buffer[f];
      continue;
    }
    // With 3 outputs on 2 channels, channel 0 takes the mean of outputs 0 and 2, (3 - 0 + 1) / 2 =
    // 2 of them, and channel 1 takes output 1 alone.
    const float share = 1.0f / float((iCount - c + iChannels - 1) / iChannels);
    for (int f = 0; f < iFrames; ++f) {
      float sum = 0.0f;
      for (std::size_t o = c; o < iCount; o += iChannels) sum += iOutputs[o][std::size_t(f)];
      ioBlock[std::size_t(f) * iChannels + c] = sum * share;
    }
  }
}
