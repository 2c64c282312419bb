/*
 * Builds the station's floating tools window and docks tool windows into it: a window's position
 * is turned into a dock side, and the layout that receives the window is also the record the count
 * is read from.
 */
#include "modules/Playout/GUI/TMainToolsForm.h"

#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/TDockLayout.h"

#include "Classes/Base/Translate.h"

namespace {

// Browser and tools window positions share the sides, so twcBrowserBottom and twcToolsWindowBottom
// both give dsBottom.
TDockSide DockSideOf(TToolWindowPosition iPosition) {
  switch (iPosition) {
    case twcBrowserTop:
    case twcToolsWindowTop:
      return dsTop;
    case twcBrowserBottom:
    case twcToolsWindowBottom:
      return dsBottom;
    case twcToolsWindowLeft:
      return dsLeft;
    case twcToolsWindowRight:
      return dsRight;
    case twcToolsWindowFill:
      return dsClient;
  }
  // A position outside the cases above docks at the top.
  return dsTop;
}

}  // namespace

const TFormClass& TMainToolsForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TMainToolsForm, TBaseInstanceForm>(
      QStringLiteral("TMainToolsForm"), {PreferencesSectionAttribute(QStringLiteral("MainTools"))});
  return info;
}

TMainToolsForm::TMainToolsForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fLayout(new TDockLayout(this)) {
  setObjectName(QStringLiteral("MainToolsForm"));
  setWindowTitle(Translate("Tools"));
  // A tool window of the station's window, kept above it.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  fLayout->setContentsMargins(0, 0, 0, 0);
  resize(303, 101);
}

void TMainToolsForm::PlaceToolWindow(TBaseToolWindowForm* iWindow) {
  // Index 0 puts the newcomer first: placing C, then B, then A leaves the order A, B, C.
  fLayout->InsertWidget(0, iWindow, DockSideOf(iWindow->Position()),
                        QMargins(kToolWindowMargin, kToolWindowMargin, kToolWindowMargin, kToolWindowMargin));
}

int TMainToolsForm::ToolWindowCount() const {
  return fLayout->count();
}
