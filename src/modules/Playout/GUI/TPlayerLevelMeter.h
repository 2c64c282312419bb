#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QWidget>

class ILevelInfo;

// The vertical level meter of a player panel: one bar per channel of the player's peak levels
// (linear 0 to 1, shown on a dB scale from -60 dB), green, yellow above -9 dB and red above -3 dB,
// with a clipping mark on top of a bar that reached full scale while pmoOverloadIndicator is set.
// It reads the levels only when its owner refreshes it (at display rate) and shows nothing while
// muted. Main thread.
class TPlayerLevelMeter : public QWidget {
public:
  TPlayerLevelMeter(QWidget* iParent, const Ref<ILevelInfo>& iLevelInfo);

  TPeakmeterOptions Options() const { return fOptions; }
  void SetOptions(TPeakmeterOptions iOptions);
  bool Muted() const { return fMuted; }
  void SetMuted(bool iMuted);
  // Reads the levels and repaints when they changed.
  void Refresh();
  const TLevelArray& Levels() const { return fLevels; }

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  Ref<ILevelInfo> fLevelInfo;
  TPeakmeterOptions fOptions{pmoVisible, pmoOverloadIndicator};
  bool fMuted = true;
  TLevelArray fLevels;
  std::vector<bool> fClipped;
};
