#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/TrevalonGUITypes.h"

class TBaseToolWindowForm;
class TDockLayout;

// The tools window ("Tools"): a small window kept above the station's window that holds the tool
// windows placed in it, docked by their position (top, bottom, left, right, middle) with margins.
// It keeps its place under "MainTools"; closing it only hides it.
class TMainToolsForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TMainToolsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Docks the window by its position, before those placed already (windows are placed from the
  // last entry to the first); it keeps its current height.
  void PlaceToolWindow(TBaseToolWindowForm* iWindow);
  // How many tool windows it holds.
  int ToolWindowCount() const;

private:
  TDockLayout* const fLayout;
};

// The margins of a placed tool window on each side.
inline constexpr int kToolWindowMargin = 3;
