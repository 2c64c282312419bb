/*
 * Builds a spin box for configuration pages; the unit "ms" shows as "20 ms", and an empty unit
 * adds no suffix.
 */
#include "modules/Audio/GUI/AudioPageControls.h"

#include <QSpinBox>

QSpinBox* NewAudioPageSpinBox(QWidget* iParent, const char* iName, int iMinimum, int iMaximum, int iStep,
                              const QString& iUnit) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QLatin1String(iName));
  box->setRange(iMinimum, iMaximum);
  box->setSingleStep(iStep);
  if (!iUnit.isEmpty()) box->setSuffix(QLatin1Char(' ') + iUnit);
  return box;
}
