/*
 * Builds the style sheet of a lit button and keeps the settings of one logic button in a flat set
 * of named console values. Reading and writing build their names through the same helper, so a
 * button written at an index is found again under that index.
 */
#include "modules/DHD/GUI/DHDLogicButtons.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"

#include "GUI/DrawingTools.h"

#include <QColor>

namespace {

// Index 3 with the suffix "Caption" gives "Button3Caption".
QString Key(int iIndex, const char* iSuffix) {
  return FormatText(QStringLiteral("Button%d"), {iIndex}) + QLatin1String(iSuffix);
}

}  // namespace

QString LampStyleSheet(bool iLit, TColor iColor) {
  if (!iLit) return {};
  return QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; border-radius: 3px; }")
      .arg(ToQColor(iColor).name());
}

TLogicButtonConfig ReadLogicButtonConfig(IConfigValues& iValues, int iIndex) {
  TLogicButtonConfig config;
  config.Caption = iValues.ReadString(Key(iIndex, "Caption"));
  config.Logic = iValues.ReadInteger(Key(iIndex, "Logic"), 0);
  // The mode is stored as its key text rather than its number; bmToggle is passed as the fallback.
  config.Mode = TEnum<TLogicButtonMode>::FromKey(iValues.ReadString(Key(iIndex, "Mode")), bmToggle);
  config.LampSource = iValues.ReadInteger(Key(iIndex, "LamptSource"), 0);
  config.Color = iValues.ReadColor(Key(iIndex, "Color"), kDHDLampColor);
  return config;
}

void WriteLogicButtonConfig(IConfigValues& oValues, int iIndex, const TLogicButtonConfig& iConfig) {
  oValues.WriteString(Key(iIndex, "Caption"), iConfig.Caption);
  oValues.WriteInteger(Key(iIndex, "Logic"), iConfig.Logic);
  oValues.WriteString(Key(iIndex, "Mode"), TEnum<TLogicButtonMode>::ToKey(iConfig.Mode));
  oValues.WriteInteger(Key(iIndex, "LamptSource"), iConfig.LampSource);
  oValues.WriteColor(Key(iIndex, "Color"), iConfig.Color);
}
