#pragma once

#include "GUI/TBaseInstanceForm.h"

#include <cstdint>

class IDHDRemote;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

// One fader strip of the console window: PFL, the channel assigned (chosen from the project's
// channels in its menu), the level and ON of the fader at position iIndex of the console project.
// The strip follows the console's reports; setting the level from a report sends nothing back,
// and a report while the mouse holds the level leaves it where the user holds it. Main thread.
class TDHDConsoleFaderForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TDHDConsoleFaderForm(QWidget* iOwner, int iIndex, const Ref<IDHDRemote>& iRemote,
                       const Ref<IInstanceData>& iInstance);

  // The level's track bar position: 0 (top, +10 dB) to 1000 (bottom). The slider itself counts
  // upwards, so that its filled part is the level's.
  static constexpr int kLevelMax = 1000;
  int LevelPosition() const;
  void SetLevelPosition(int iPosition);

  QPushButton* btnPFL;
  QToolButton* btnChannel;
  QMenu* mnuChannel;
  QSlider* tbLevel;
  QPushButton* btnOn;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void RefreshChannel();
  void RefreshOn();
  void RefreshPFL();
  void RefreshLevel();
  void tbLevelChange(int iPosition);
  void mnuChannelPopup();

  const Ref<IDHDRemote> fRemote;
  const int fIndex;
  int fFaderChannel = 0;
  bool fIsOn = false;
  bool fPFL = false;
  std::int16_t fLevel = 0;
  bool fDontUpdateLevel = false;
  bool fDontSendLevel = false;
};
