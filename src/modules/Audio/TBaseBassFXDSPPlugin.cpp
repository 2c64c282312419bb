/*
 * Runs a plug-in that consists of one library effect and a table of parameters. Attaching creates
 * the effect and then applies the current values: BuildCells turns them into the effect's
 * parameter block, a row of float and integer cells, and ApplyParameters hands it over. Subclasses
 * provide only the effect type, the table and the place of the channel cell.
 */
#include "modules/Audio/TBaseBassFXDSPPlugin.h"

#include "modules/Audio/BassErrors.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Levels.h"
#include "Classes/Logging/ILogger.h"
#include "platform/audio/AudioLibrary.h"

#include <QLocale>
#include <QStringList>

const TInstanceObjectClass& TBaseBassFXDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassFXDSPPlugin, TBaseParameterizedDSPPlugin>(
      QStringLiteral("TBaseBassFXDSPPlugin"), {});
  return info;
}

TBaseBassFXDSPPlugin::TBaseBassFXDSPPlugin(const Ref<IInstanceData>& iInstance, TAudioFXType iFXType,
                                           int iChannelParamPos, TDSPParameterList iParameterList)
    : TBaseParameterizedDSPPlugin(iInstance, std::move(iParameterList)),
      fFXType(iFXType),
      fChannelParamPos(iChannelParamPos) {}

TBaseBassFXDSPPlugin::~TBaseBassFXDSPPlugin() {
  // Needed in this destructor: once it has finished, a virtual call no longer reaches this class's
  // DoDetach, and the effect would stay on the channel.
  StopBeforeDestruction();
}

void TBaseBassFXDSPPlugin::DoAttach() {
  fDSP = AudioChannelSetFX(fAttachedChannel, fFXType, fAttachedPriority);
  // Raises before any parameter is applied, leaving fDSP at 0.
  BassCheck(QStringLiteral("BASS_ChannelSetFX"), fDSP != 0);
  ApplyParameters();
}

void TBaseBassFXDSPPlugin::DoDetach() {
  AudioChannelRemoveFX(fAttachedChannel, fDSP);
  fDSP = 0;
}

TBassFXCells TBaseBassFXDSPPlugin::BuildCells() {
  TReadGuard guard(*this);
  QStringList texts;
  return BuildCells(texts);
}

// Takes no lock, so the caller must hold it. oTexts receives one text per cell for the log.
TBassFXCells TBaseBassFXDSPPlugin::BuildCells(QStringList& oTexts) {
  const int count = static_cast<int>(fParameterList.size());
  TBassFXCells cells;
  cells.reserve(static_cast<std::size_t>(count) + 1);
  const QLocale locale;
  // Runs one step past the last parameter so that the channel cell can also come last. With five
  // parameters and position 5 it is added at i = 5, just before the break; with position 0 it
  // precedes the first parameter.
  for (int i = 0;; ++i) {
    if (i == fChannelParamPos) {
      cells.push_back(TBassFXCell::OfInteger(kAudioFXAllChannels));
      oTexts.append(QStringLiteral("-1"));
    }
    if (i == count) break;
    TDSPParameterValue value = fParameters[static_cast<std::size_t>(i)];
    // Works on a copy, so an adjustment reaches the effect but not the stored parameter.
    AdjustParameterValue(i, value);
    switch (fParameterList[static_cast<std::size_t>(i)].ParamType) {
      case ptLinear:
      case ptDB:
        cells.push_back(TBassFXCell::OfFloat(value.ToFloat()));
        oTexts.append(locale.toString(cells.back().Float, 'g', 7));
        break;
      case ptDBAsLinear:
        cells.push_back(TBassFXCell::OfFloat(DecibelToLinear(value.ToFloat())));
        oTexts.append(locale.toString(cells.back().Float, 'g', 7));
        break;
      case ptBool:
        cells.push_back(TBassFXCell::OfInteger(value.ToBool() ? 1 : 0));
        oTexts.append(value.ToBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        break;
    }
  }
  return cells;
}

void TBaseBassFXDSPPlugin::ApplyParameters() {
  // While nothing is installed there is nothing to set; DoAttach applies the values that are
  // current by then.
  if (fDSP == 0) return;
  QStringList texts;
  const TBassFXCells cells = BuildCells(texts);
  // Refused parameters are logged with their values and not raised, so the effect stays attached
  // and DoAttach still succeeds.
  try {
    BassCheck(QStringLiteral("BASS_FXSetParameters"), SetFXCells(fDSP, fFXType, cells));
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError,
        FormatText(QStringLiteral("%s (%s). Parameters: %s"),
                   {error.Message(), DoGetCaption(), texts.join(QLatin1Char(' '))}),
        false);
  }
}
