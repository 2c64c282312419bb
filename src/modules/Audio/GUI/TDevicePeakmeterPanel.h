#pragma once

#include "Classes/Base/Ref.h"

#include <QWidget>

class ILevelInfo;
class IInstanceData;
class QLabel;
class TPeakmeter;

// The meter of a device on the engine's configuration pages: a horizontal level meter while the
// device is open (it then has a level info), otherwise a caption saying when there is one.
class TDevicePeakmeterPanel : public QWidget {
public:
  TDevicePeakmeterPanel(QWidget* iParent, const Ref<IInstanceData>& iInstance, const QString& iCaption);

  // Shows the meter on iLevelInfo, or the caption when there is none.
  void SetLevelInfo(const Ref<ILevelInfo>& iLevelInfo);
  bool IsMeterShown() const;

  TPeakmeter* const Meter;
  QLabel* const Caption;
};
