#pragma once

#include "modules/Playout/GUI/TMainForm.h"

#include "GUI/ControlLayout.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class TDetachedScreenObjectContainerForm;
class TLayoutDesignerForm;

// The station's window in a designed layout: every object (progress bar, browser, toolbar, tool
// windows, playlist windows, player panels, embedded cartwall) lies where category "layout" puts
// it, under its layout name (LayoutNames.h), or in a window of its own when its "Detached" is on.
// Stacking numbers decide what lies on top; the skin's "MainWindow"/"Background" picture lies
// under everything. The LAYOUT commands move, resize, hide, show and restack objects of the
// running window only. With the layout designer open, the designer follows every placed object and
// a close asks whether to save its changes. Main thread.
class TLayoutMainForm : public TMainForm {
public:
  static std::unique_ptr<TLayoutMainForm> Create(const Ref<IPlayoutInstance>& iInstance,
                                                 bool iShowLayoutDesigner);
  ~TLayoutMainForm() override;

  // The placed object of that layout name (letter case counts), for a detached object its
  // window; none for a name not placed.
  QWidget* PlacedObject(const QString& iName) const;
  // The area the objects lie in (the window's client area).
  QWidget* ClientArea() const { return fClientArea; }
  // The background picture; none without one.
  QLabel* Background() const { return fBackground; }
  // The layout designer; none unless it was asked for.
  TLayoutDesignerForm* LayoutDesigner() const { return fLayoutDesigner.get(); }

  bool CloseQuery() override;

protected:
  TLayoutMainForm(const Ref<IPlayoutInstance>& iInstance, bool iShowLayoutDesigner);

  void FormCreate() override;
  void PlaceToolbar() override;
  void PlacePlaylist(int iPlaylist) override;
  void PlacePlayer(int iPlaylist, int iPlayer) override;
  void PlaceCartwall() override;
  void PlaceProgressPanel() override;
  void PlaceBrowser() override;
  void PlaceToolWindow(TBaseToolWindowForm* iWindow) override;
  // The LAYOUT commands here, the others as every main form takes them.
  void ExecuteCommand(const QString& iCommand) override;
  void showEvent(QShowEvent* iEvent) override;

private:
  // Detaches the object when its parent is the client area and its "Detached" is on, gives it
  // (or its window) the layout's bounds and stacking number and hands it to the designer when
  // iRegister.
  void PlaceObject(const QString& iName, QWidget* iControl, bool iRegister);
  // The objects placed at the first show, in their order.
  void PlaceObjectsOfFirstShow();
  void ApplyStacking();
  void LoadBackground();
  // TLayoutMainForm_Commands.cpp: the LAYOUT commands; false when the text is none of them or
  // names no placed object.
  bool ExecuteLayoutCommand(const QString& iCommand);

  const bool fShowLayoutDesigner;
  QWidget* const fClientArea;
  QLabel* fBackground = nullptr;
  std::unique_ptr<TLayoutDesignerForm> fLayoutDesigner;
  TControlAndIntegerArray fZOrders;
  int fControlCount = 0;
  QHash<QString, QWidget*> fControls;
  std::vector<TDetachedScreenObjectContainerForm*> fDetachedContainers;
  bool fObjectsPlaced = false;
};
