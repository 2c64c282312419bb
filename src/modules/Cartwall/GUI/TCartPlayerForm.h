#pragma once

#include "modules/Cartwall/GUI/CartPlayerDisplay.h"

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QImage>

#include <array>
#include <functional>

class IAudioCartwallItem;
class ICartPlayerControl;
class ICartwallControl;
class ICartwallPageControl;
class IPlaylist;
class QMenu;
class QSlider;
class QTimer;
class TPlayerDragPanel;
class TCartwallSkin;
class TCartPaintBox;
class TPeakmeter;

// The window of one cart on a cartwall page: its number, title or icon, time or state text and
// progress bar, optionally a peak meter and a volume slider, on a background that tells the cart's
// state (the skin's colours). A left press fires the cart through its player (with coDragItems the
// release does, and a press and move drags it into a playlist); items dropped onto it go to the
// page window. It follows the cart, its item, its player, the page and the engine by their change
// messages. Main thread only.
class TCartPlayerForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  // The skin is not owned; the page window gives the cart's player.
  TCartPlayerForm(QWidget* iOwner, TCartwallSkin& iSkin, const Ref<ICartPlayerControl>& iPlayerControl,
                  const Ref<ICartwallPageControl>& iPage, const Ref<ICartwallControl>& iCartwallControl,
                  const Ref<IInstanceData>& iInstance);
  ~TCartPlayerForm() override;

  // Called first on a left press, with its screen position; clearing the flag swallows the press
  // (the page's design mode).
  std::function<void(TCartPlayerForm& iSender, bool& ioContinue, QPoint iScreenPosition)> fOnMouseDownIntercept;
  // Items dropped onto the cart.
  std::function<void(TCartPlayerForm& iSender, const Ref<IPlaylist>& iItems)> fOnPlaylistDropped;

  const Ref<ICartPlayerControl>& PlayerControl() const { return fPlayerControl; }
  // [0] the number, [1] the title, [2] the time or state text.
  const std::array<QString, 3>& Captions() const { return fCaptions; }
  TColor BackgroundColor() const { return fBackgroundColor; }
  const TCartPlayerLayout& Layout() const { return fLayout; }
  bool IconShown() const { return !fIconCache.isNull() && ShowsIcons(); }

  // Re-reads everything the cart shows (after any change message).
  void UpdateAll();
  // Recomputes the time text and the colour (the timer does while the cart plays).
  void UpdateTimeText();
  // "Cart Settings...": the cart's dialog on its page, modal.
  void ShowCartSettings();
  // "PFL": the item properties dialog in its playback mode for the cart's item, non-modal (with
  // iToggle: closes the item's open dialog instead).
  void ShowItemPFL(bool iToggle);
  // "Item Properties...": the item properties dialog for the cart's item, modal.
  void ShowItemProperties();

  QWidget* pnlMain;
  TCartPaintBox* pbTitle;
  TCartPaintBox* pbProgressBar;
  QWidget* pnlPeakmeter;
  QSlider* tbVolume;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void resizeEvent(QResizeEvent* iEvent) override;
  void contextMenuEvent(QContextMenuEvent* iEvent) override;

private:
  void UpdateColors();
  void UpdateLayout();
  void PaintTitle(QPainter& ioPainter);
  void PaintProgressBar(QPainter& ioPainter);
  void MousePress(QMouseEvent* iEvent);
  void MouseMove(QMouseEvent* iEvent);
  void MouseRelease(QMouseEvent* iEvent);
  void DragEnter(QDragEnterEvent* iEvent);
  void Drop(QDropEvent* iEvent);
  void VolumeChanged(int iPosition);
  void ShowMenu(QPoint iAt);
  // "CARTWALL <index> EXTRAPFL ON|OFF|ON/OFF", and "CARTWALL SELECTED EXTRAPFL …" while the cart is
  // selected, with the extra PFL feature (only the page shown has cart windows).
  void ExecuteCommand(const QString& iCommand);
  TColor TextColor() const;
  bool ShowsIcons() const;
  bool IsPlaying() const;

  TCartwallSkin& fSkin;
  const Ref<ICartPlayerControl> fPlayerControl;
  const Ref<ICartwallPageControl> fCartwallPage;
  const Ref<ICartwallControl> fCartwallControl;
  const Ref<IAudioCartwallItem> fItem;
  TPeakmeter* fPeakmeter = nullptr;
  TPlayerDragPanel* fDragPanel = nullptr;
  QTimer* timTimer = nullptr;
  TProgressBarOptions fProgressBarOptions;
  TCartTimeFormats fTimeFormats;
  std::array<QString, 3> fCaptions;
  TCartPlayerLayout fLayout;
  TColor fBackgroundColor = clNone;
  bool fIsDarkBackground = false;
  bool fLeftButtonDown = false;
  QPoint fPressPosition;
  bool fIconCacheValid = false;
  QImage fIconCache;
  // The slider is being set from the player; its change is no user's.
  bool fSettingVolume = false;
};
