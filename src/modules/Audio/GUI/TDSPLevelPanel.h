#pragma once

#include "Classes/Base/Ref.h"

#include <QWidget>

class IInstanceData;
class QLabel;
class TPeakmeter;

// One meter row of the DSP dialogs and the plug-in list page: a caption ("In", "Out") at the left
// and a horizontal level meter filling the rest. The meter owns the level probe it is given, which
// stays on the channel while it is held.
class TDSPLevelPanel : public QWidget {
public:
  TDSPLevelPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance, const QString& iCaption,
                 const QString& iName);

  QLabel* const Caption;
  TPeakmeter* const Meter;
};
