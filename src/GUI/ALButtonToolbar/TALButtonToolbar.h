#pragma once

#include "GUI/TALButton.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/ToolbarAttributes.h"

#include "Classes/Formats/TEnum.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class IConfiguration;
class QMenu;
class TToolbarLayout;

// A toolbar of skinned graphic buttons on a host panel, one per value of an enumeration, built
// and laid out as the enumeration's toolbar attributes describe (ToolbarAttributes.h): the glyph of
// each value is the icon "toolbar_" + image prefix + "_" + its key in lower case. Buttons are
// addressed by ordinal; TALButtonToolbarController<T> gives the same by value. The host panel is
// not owned; the buttons and their panels are its children. Main thread.
class TALButtonToolbar : public QObject {
public:
  TALButtonToolbar(QWidget& iHost, const TEnumTypeInfo& iType, const TAttributeList& iAttributes);
  ~TALButtonToolbar() override;

  int Count() const { return static_cast<int>(fButtons.size()); }
  QWidget& Host() const { return fHost; }
  TALGraphicButton& Button(int iOrdinal) const { return *fButtons[iOrdinal].Button; }
  QWidget& ButtonPanel(int iOrdinal) const { return *fButtons[iOrdinal].Panel; }
  TALButtonSkin& Skin(int iOrdinal) { return fButtons[iOrdinal].Skin; }
  const QString& Key(int iOrdinal) const { return fButtons[iOrdinal].Key; }

  void SetEnabled(int iOrdinal, bool iValue);
  // A hidden panel leaves no gap; shown again it takes its place in ordinal order.
  void SetVisible(int iOrdinal, bool iValue);
  bool IsVisible(int iOrdinal) const;
  // Painted in the skin's active states.
  void SetActive(int iOrdinal, bool iValue);
  bool IsActive(int iOrdinal) const { return fButtons[iOrdinal].Active; }
  void SetFullWidth(bool iValue);
  bool FullWidth() const;
  // A button with a menu opens it below itself instead of reporting the click (none: clicks again).
  void SetPopupMenu(int iOrdinal, QMenu* iMenu) { fButtons[iOrdinal].PopupMenu = iMenu; }
  // The host's "Height", "BackgroundColor" and "FullWidth", then per button the common keys
  // ("ButtonVisible", "ButtonMarginLeft" … "ButtonWidth") overridden by the same keys behind the
  // button's key, its "ButtonCaption", and its skin under "Button" and key + "Button"; from the
  // skin category over the sections, later sections overriding earlier ones.
  void LoadSkin(IConfiguration& iConfig, const QStringList& iSections);
  // Applies the skin's look for the button's state again.
  void Repaint(int iOrdinal);

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;
  // A click with the keyboard modifiers held at the press of the left mouse button (none for a
  // click made otherwise).
  virtual void ButtonClicked(int iOrdinal, Qt::KeyboardModifiers iShiftState) = 0;

private:
  struct TButtonInfo {
    QString Key;
    bool NoImage = false;
    bool Active = false;
    TALGraphicButton* Button = nullptr;
    QWidget* Panel = nullptr;
    TALButtonSkin Skin;
    QString DefaultCaption;
    QMenu* PopupMenu = nullptr;
    Qt::KeyboardModifiers ShiftState;
  };
  void CreateButton(int iOrdinal, const TToolbarButtonDescription& iDescription, int iPanelWidth);
  void Click(int iOrdinal);
  int OrdinalOf(const QObject* iButton) const;

  QWidget& fHost;
  TToolbarLayout* fLayout = nullptr;
  std::vector<TButtonInfo> fButtons;
  bool fShowCaptions = true;
  TALButtonSkin fDefaultSkin;
  const TPngImageList* fImages = nullptr;
  const TPngImageList* fDisabledImages = nullptr;
};
