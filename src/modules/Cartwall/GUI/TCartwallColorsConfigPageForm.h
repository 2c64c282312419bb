#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <memory>

class QRadioButton;
class QSlider;
class TCartwallSkin;
class TColorField;

// "Cartwall" / "Colors": the carts' colour mode and colours (category "gui", section "Cartwall"),
// shown from a skin object of the page's own, which holds the defaults. In dynamic mode the ON AIR
// and PFL rows have a brightness slider for their inactive carts and show the inactive colour it
// gives.
class TCartwallColorsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TCartwallColorsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TCartwallColorsConfigPageForm() override;

  void SavePermanently() override;

  // The slider position of an inactive brightness factor: (1 - factor) × 100 to the nearest whole
  // number, a half to the even one.
  static int BrightnessToSliderPosition(float iFactor);
  static float SliderPositionToBrightness(int iPosition);

  QRadioButton* rbDynamic;
  QRadioButton* rbFixed;
  TColorField* shDynamicOnAir;
  QSlider* tbBrightnessOnAir;
  TColorField* shInactiveOnAir;
  TColorField* shDynamicPFL;
  QSlider* tbBrightnessPFL;
  TColorField* shInactivePFL;
  TColorField* shDynamicOffAir;
  TColorField* shFixedActive;
  TColorField* shFixedInactive;
  TColorField* shFixedPFL;
  TColorField* shFixedOffAir;

protected:
  void FormCreate() override;

private:
  QWidget* CreateDynamicGroup();
  QWidget* CreateFixedGroup();
  // Shows the row's active colour at the slider's brightness in the row's preview.
  static void UpdatePreview(const TColorField& iActive, const QSlider& iSlider, TColorField& ioPreview);

  std::unique_ptr<TCartwallSkin> fSkin;
};
