/*
 * Runs an LV2 effect as a DSP callback on the attached channel and keeps its parameter values
 * between runs. While fEffect exists it holds the current values; fParams is the stored copy,
 * applied to a new effect in DoAttach and refreshed from it by StoreParams on detach and on save.
 * The parameter methods lock the object, while DSPProc on the audio thread takes no lock and gets
 * the effect through its user pointer. DoDetach must therefore remove the callback before it
 * destroys the effect.
 */
#include "modules/ExternalDSP/TBassVSTPlugin.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/ExternalDSP/TLV2Effect.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"
#include "platform/audio/AudioLibrary.h"

namespace {

// Index 3 gives "Param3"; saving and loading must use the same key.
QString ParamKey(int iIndex) {
  return FormatText(QStringLiteral("Param%d"), {iIndex});
}

}  // namespace

const TInstanceObjectClass& TBassVSTPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassVSTPlugin, TBaseBassDSPPlugin>(
      QStringLiteral("TBassVSTPlugin"),
      {ClassIDAttribute(QStringLiteral("VST")), ClassDescriptionAttribute(QStringLiteral("VST Plugin"))});
  return info;
}

TBassVSTPlugin::TBassVSTPlugin(const Ref<IInstanceData>& iInstance) : TBaseBassDSPPlugin(iInstance) {}

TBassVSTPlugin::~TBassVSTPlugin() {
  // Called here because virtual calls no longer reach this class's methods once its destructor has
  // finished, and fEffect is destroyed then too.
  StopBeforeDestruction();
}

QString TBassVSTPlugin::DoGetCaption() {
  // The effect's own name is known only while it is loaded; otherwise the stored URI or folder
  // stands in.
  return fEffect ? fEffect->Name() : fFilename;
}

void TBassVSTPlugin::DoAttach() {
  try {
    fEffect = std::make_unique<TLV2Effect>(fFilename, static_cast<int>(fAttachedChannelInfo.Frequency),
                                           static_cast<int>(fAttachedChannelInfo.Channels));
  } catch (const Exception& error) {
    throw EBassAudio(QStringLiteral("BASS_VST_ChannelSetDSP: ") + error.Message());
  }
  // The stored values may come from an effect with another number of parameters. With 10 stored
  // and 8 present, 8 are set; with 5 stored, the last 3 keep the values the effect started with.
  const int count = std::min(static_cast<int>(fParams.size()), fEffect->ParamCount());
  for (int i = 0; i < count; ++i) fEffect->SetParam(i, fParams[static_cast<std::size_t>(i)]);
  // Registered after the values are set, so the first block is already processed with them. The
  // callback gets a bare pointer, so fEffect must outlive it.
  fDSP = AudioChannelSetDSP(fAttachedChannel, DSPProc, fEffect.get(), fAttachedPriority);
  if (fDSP == 0) {
    // Leaves no effect behind after a failed attach, so the other methods fall back to fParams.
    fEffect.reset();
    RaiseBassError(QStringLiteral("BASS_VST_ChannelSetDSP"));
  }
}

void TBassVSTPlugin::DoDetach() {
  if (!fEffect) return;
  // Has to come first, because the current values exist only in the effect.
  StoreParams();
  // Returns after a run of the callback in progress, so the effect can go.
  AudioChannelRemoveDSP(fAttachedChannel, fDSP);
  fDSP = 0;
  fEffect.reset();
}

// [audio thread]
void TBassVSTPlugin::DSPProc(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                             void* iUser) {
  // iUser is the pointer given to AudioChannelSetDSP; the samples are changed in place.
  static_cast<TLV2Effect*>(iUser)->Process(ioFrames, iFrames, iChannels);
}

void TBassVSTPlugin::StoreParams() {
  // Fits the stored list to the effect, so values beyond its last parameter are dropped here.
  fParams.resize(static_cast<std::size_t>(fEffect->ParamCount()));
  for (int i = 0; i < fEffect->ParamCount(); ++i) fParams[static_cast<std::size_t>(i)] = fEffect->GetParam(i);
}

int TBassVSTPlugin::GetParamCount() {
  TReadGuard guard(*this);
  return fEffect ? fEffect->ParamCount() : static_cast<int>(fParams.size());
}

float TBassVSTPlugin::GetParam(int iIndex) {
  TReadGuard guard(*this);
  // The limit comes from the same source as the value returned below: the effect if loaded, else
  // the stored list.
  if (iIndex < 0 || iIndex >= (fEffect ? fEffect->ParamCount() : static_cast<int>(fParams.size())))
    throw ERangeError(FormatText(QStringLiteral("Parameter index out of range (%d)"), {iIndex}));
  return fEffect ? fEffect->GetParam(iIndex) : fParams[static_cast<std::size_t>(iIndex)];
}

void TBassVSTPlugin::SetParam(int iIndex, float iValue) {
  TUpdateGuard guard(*this);
  // Unlike GetParam, this needs a loaded effect: without one every index is refused, and the
  // stored values stay unchanged.
  if (!fEffect || iIndex < 0 || iIndex >= fEffect->ParamCount())
    throw ERangeError(FormatText(QStringLiteral("Parameter index out of range (%d)"), {iIndex}));
  fEffect->SetParam(iIndex, iValue);
}

TDSPParameterList TBassVSTPlugin::GetParameterList() {
  TReadGuard guard(*this);
  TDSPParameterList result;
  if (!fEffect) return result;
  for (const TLV2Effect::TParameterInfo& info : fEffect->ParamInfo()) {
    TDSPParameter parameter;
    parameter.Name = parameter.Description = info.Name;
    // A toggle becomes a Boolean parameter and gets no range; any default other than 0 counts as
    // on.
    parameter.ParamType = info.Toggled ? ptBool : ptLinear;
    if (!info.Toggled) {
      parameter.MinValue = TDSPParameterValue::Double(info.Minimum);
      parameter.MaxValue = TDSPParameterValue::Double(info.Maximum);
    }
    parameter.DefaultValue = info.Toggled ? TDSPParameterValue::Bool(info.Default != 0.0f)
                                          : TDSPParameterValue::Double(info.Default);
    result.push_back(std::move(parameter));
  }
  return result;
}

void TBassVSTPlugin::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseBassDSPPlugin::SaveToConfigValues(oValues);
  oValues->WriteString(QStringLiteral("Filename"), fFilename);
  // Brings the stored list up to date with a running effect. Without one, the values from the last
  // detach or load are written again, so a plug-in that is switched off keeps its settings.
  if (fEffect) StoreParams();
  // The same text in every locale (written with ".", read with "." or ","), so a configuration
  // moved between locales keeps its values.
  for (std::size_t i = 0; i < fParams.size(); ++i)
    oValues->WriteFloat(ParamKey(static_cast<int>(i)), fParams[i]);
}

void TBassVSTPlugin::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseBassDSPPlugin::LoadFromConfigValues(iValues);
  fFilename = iValues->ReadString(QStringLiteral("Filename"), {});
  fParams.clear();
  for (int i = 0;; ++i) {
    const QString text = iValues->ReadString(ParamKey(i), {});
    // The first missing or empty key ends the list: with Param0, Param1 and Param3 present, two
    // values are read.
    if (text.isEmpty()) break;
    // Text that is not a number becomes 0 but still takes its place, so later values keep their
    // index.
    fParams.push_back(static_cast<float>(StrToFloatDefInvariant(text, 0.0)));
  }
}
