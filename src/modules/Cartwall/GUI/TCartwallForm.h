#pragma once

#include "modules/Cartwall/GUI/CartwallToolbarButtons.h"

#include "GUI/ICartwallFormAdapter.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TBaseInstanceFormAdapter.h"

#include "Classes/Formats/TrevalonGUITypes.h"

#include <QPoint>
#include <QStringList>

#include <memory>

class IAudioCartwallItem;
class ICartPlayerControl;
class ICartwallControl;
class IPlaylist;
class IPlaylistItem;
class QMenu;
class QTabBar;
class QToolButton;
class TCartwallPageForm;
class TCartwallSkin;
class TPlaylistDropTarget;
class TWaveformDisplay;

// The operator's window onto the cartwall: a toolbar (menus, pages, design mode, cart colour, the
// waveform of the cart started last, ON, PFL and NEXT), a tab per page and the window of the active
// page. It owns the skin its page and cart windows draw with, follows the engine's messages, takes
// the commands "CARTWALL SHOW", "HIDE", "SHOW/HIDE", "LOAD PAGE" and "LOAD PRESET", and asks
// before changed pages are given up. The cartwall's logic stays in the engine. Main thread only.
class TCartwallForm : public TBaseInstanceForm, public ICartwallWindow {
public:
  static const TFormClass& FormClassInfo();

  TCartwallForm(QWidget* iOwner, bool iStandalone, const Ref<ICartwallControl>& iCartwallControl,
                const Ref<IInstanceData>& iInstance);
  ~TCartwallForm() override;

  // ICartwallWindow
  void LoadDefaultPreset() override;
  void ResizeHorizontally() override {}
  // Client height = rows × 96 + 73 + the tab font's point size − 10.
  void ResizeVertically() override;
  bool SaveConfirmation() override;

  // Shows the page loaded from that file (exactly that name), else a new page loading it; a load
  // that fails leaves the new page and raises.
  void OpenPage(const QString& iFilename);
  // False while a cart of the page plays or when the confirmation was declined.
  bool ClosePage(int iIndex);
  void NewPageClick();
  void SetDesignMode(bool iDesignMode);
  bool DesignMode() const { return fDesignMode; }
  void ToolbarButtonClick(TCartwallToolbarButtons iButton);
  // The items go on the cartwall: page items open their files, the others fill a new page at the
  // cell under the mouse.
  void DropItems(const Ref<IPlaylist>& iItems);
  // "Open audio files...": the files at the cell under the menu's position.
  void InsertAudioFiles(const QStringList& iFiles);

  const Ref<ICartwallControl>& CartwallControl() const { return fCartwallControl; }
  TCartwallPageForm* PageForm() const { return fPageForm.get(); }
  TCartwallSkin& Skin() const { return *fSkin; }
  TALButtonToolbarController<TCartwallToolbarButtons>& Toolbar() const { return *fToolbar; }
  TWaveformDisplay& WaveformDisplay() const { return *fWaveformDisplay; }
  const Ref<IAudioCartwallItem>& CurrentItem() const { return fCurrentItem; }
  // The file names behind the favourites menu, in its order.
  const QStringList& Favorites() const { return fFavorites; }
  // The image of a tab: 1 (red) when a cart of its page plays, else 0 (green).
  int TabImageIndex(int iTab) const;

  QWidget* pnlToolbar;
  QTabBar* stPages;
  QToolButton* btnAddPage;
  QWidget* pnlPage;
  QMenu* poPopup;
  QMenu* poFavorites;
  QMenu* mnuOpen;
  QMenu* mnuSave;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void showEvent(QShowEvent* iEvent) override;
  void hideEvent(QHideEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;

private:
  void FormCreate();
  void CreateMenus();
  void CreateToolbar();
  void ExecuteCommand(const QString& iCommand);
  void SynchronizePageForm();
  void RebuildTabs();
  void UpdateToolbar();
  void FindCurrentItem();
  // The window menu's entries by the engine's state, remembering where it opened.
  void poPopupPopup();
  void poFavoritesPopup();
  void LoadFavorites();
  void AddFavorite(const QString& iFilename);
  // Asks before the page is given up (iClosing: it is about to be closed); false: keep it.
  bool PageConfirmation(int iIndex, bool iClosing);
  // The save dialog for the page; false when it was cancelled.
  bool SavePageAs(int iIndex);
  void miOpenAudioFilesClick();
  void miRenameClick();
  void miPageSettingsClick();
  void miOpenPageClick();
  void miLoadPresetClick();
  void miLoadDefaultPresetClick();
  void miSavePageClick();
  void miSavePresetClick();
  void miSaveDefaultPresetClick();
  void ChooseCartColor();
  QString DefaultPresetFilename() const;
  // Tells background scripts ("CARTWALL_SHOW", "CARTWALL_HIDE") when the window's visibility
  // changed, once per change.
  void AnnounceVisibility(bool iVisible);

  const bool fStandalone;
  const Ref<ICartwallControl> fCartwallControl;
  std::unique_ptr<TCartwallSkin> fSkin;
  bool fDesignMode = false;
  bool fFirstShow = true;
  bool fAnnouncedVisible = false;
  std::unique_ptr<TALButtonToolbarController<TCartwallToolbarButtons>> fToolbar;
  TWaveformDisplay* fWaveformDisplay = nullptr;
  TWaveformOptions fWaveformOptions;
  Ref<IAudioCartwallItem> fCurrentItem;
  Ref<ICartPlayerControl> fCurrentPlayerControl;
  std::unique_ptr<TPlaylistDropTarget> fDropTarget;
  QStringList fFavorites;
  bool fFavoritesLoaded = false;
  std::unique_ptr<TCartwallPageForm> fPageForm;
  bool fDontUpdate = false;
  QPoint fLastMouseScreenPos;
  QMenu* fNumberingMenu = nullptr;
  QMenu* fOptionsMenu = nullptr;
  QAction* fRenameAction = nullptr;
  QAction* fPageSettingsAction = nullptr;
  QAction* fSavePageAction = nullptr;
};

// The factory record of the cartwall window (ICartwallFormAdapter).
class TCartwallFormAdapter : public TBaseInstanceFormAdapter, public virtual ICartwallFormAdapter {
public:
  explicit TCartwallFormAdapter(const TFormClass& iClass) : TBaseInstanceFormAdapter(iClass) {}

  // The window needs an engine: raises "Use CreateCartwallForm.".
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;
  TBaseInstanceForm* CreateCartwallForm(QWidget* iOwner, bool iStandalone,
                                        const Ref<IUpdateObject>& iCartwallControl,
                                        const Ref<IInstanceData>& iInstance) override;
};
