#pragma once

#include "GUI/ALButtonToolbar/TALButtonToolbar.h"

// The toolbar attributes an enumeration of buttons declares, specialised beside the enumeration:
//   template <> const TAttributeList& ToolbarAttributesOf<TMyButton>();
template <class T>
const TAttributeList& ToolbarAttributesOf();

// A toolbar of the buttons of the enumeration T (declared with TREVALON_ENUM, its lowest value 0),
// addressed by value; clicks report the value and the Shift state of the press.
template <class T>
class TALButtonToolbarController : public TALButtonToolbar {
public:
  using TButtonClickEvent = std::function<void(TALButtonToolbarController& iSender, T iValue,
                                               Qt::KeyboardModifiers iShiftState)>;

  explicit TALButtonToolbarController(QWidget& iHost)
      : TALButtonToolbar(iHost, EnumTypeInfo<T>(), ToolbarAttributesOf<T>()) {}

  TALGraphicButton& GetButton(T iValue) const { return Button(iValue); }
  TALButtonSkin& GetSkin(T iValue) { return Skin(iValue); }
  void SetEnabled(T iValue, bool iEnabled) { TALButtonToolbar::SetEnabled(iValue, iEnabled); }
  void SetVisible(T iValue, bool iVisible) { TALButtonToolbar::SetVisible(iValue, iVisible); }
  bool IsVisible(T iValue) const { return TALButtonToolbar::IsVisible(iValue); }
  void SetActive(T iValue, bool iActive) { TALButtonToolbar::SetActive(iValue, iActive); }
  bool IsActive(T iValue) const { return TALButtonToolbar::IsActive(iValue); }
  void SetPopupMenu(T iValue, QMenu* iMenu) { TALButtonToolbar::SetPopupMenu(iValue, iMenu); }

  TButtonClickEvent OnButtonClick;

protected:
  void ButtonClicked(int iOrdinal, Qt::KeyboardModifiers iShiftState) override {
    if (OnButtonClick) OnButtonClick(*this, static_cast<T>(iOrdinal), iShiftState);
  }
};
