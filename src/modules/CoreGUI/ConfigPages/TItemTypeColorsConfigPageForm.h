#pragma once

#include "modules/CoreGUI/ICoreGUIModule.h"

#include "GUI/Config/TBaseConfigPageForm.h"

#include <array>

class QFrame;

// "GUI\Item Colors": one panel per item type, showing its colour, on a copy of the core GUI
// module's colours. A click on a panel opens the colour dialog on its colour (cancelling keeps
// it); the panel's context menu entry "No color" takes the colour away. Save gives the module the
// copy; SavePermanently writes it (category "gui", "ItemTypeColors", empty text for no colour).
class TItemTypeColorsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TItemTypeColorsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;
  void SavePermanently() override;

  // Gives the type its colour (clNone: none) and repaints its panel.
  void SetColor(int iType, TColor iColor);
  TColor GetColor(int iType) const { return fColors[std::size_t(iType)]; }
  // The colour dialog on the panel's colour; OK sets the chosen one, Cancel keeps it.
  void SelectColor(int iType);

  std::array<QFrame*, 32> pnlColors{};

protected:
  void FormCreate() override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  Ref<ICoreGUIModule> Module() const;

  TPlaylistItemTypeColorArray fColors{};
};
