#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

class QAbstractItemView;

// Base of the panes that show their content in a list or tree view (fVirtualTree, set by the
// derived class in its FormCreate before it calls DoLoadSkin). Takes the browser commands FOCUS,
// the four CURSOR commands and TOGGLE SELECT to its view.
class TBaseVTBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TBaseVTBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  QAbstractItemView* VirtualTree() const { return fVirtualTree; }
  // The rows' height from the skin ("NodeHeight"; default the font's pixel height plus 7).
  int NodeHeight() const { return fNodeHeight; }
  void ExecuteBrowserCommand(TBrowserCommand iCommand) override;

protected:
  TBaseVTBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // The view's background, colours, font and row height from the skin's section "Browser".
  void DoLoadSkin();

  QAbstractItemView* fVirtualTree = nullptr;

private:
  int fNodeHeight = 0;
};
