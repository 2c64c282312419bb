#pragma once

#include <QString>

class QSpinBox;
class QWidget;

// A number field of the engine's configuration pages: named for tests and stored layouts, with its
// range, the step of its arrows and the unit after the number.
QSpinBox* NewAudioPageSpinBox(QWidget* iParent, const char* iName, int iMinimum, int iMaximum, int iStep = 1,
                              const QString& iUnit = {});
