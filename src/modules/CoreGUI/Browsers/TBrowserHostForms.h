/*
 * Two browser hosts with the same interface that differ in the widget holding the pages; index,
 * add, delete and caption calls go to that widget, so code using TBaseBrowserHostForm need not
 * know which one it has.
 */
#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"
#include "modules/CoreGUI/Browsers/TMyNavigationPane.h"

#include <QWidget>

class QTabWidget;

// The browser host with one tab per pane ("Show panes as tabs").
class TOldBrowserHostForm : public TBaseBrowserHostForm {
public:
  static const TFormClass& FormClassInfo();

  TOldBrowserHostForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  QTabWidget* PageControl() const { return pcMain; }
  int GetIndex() const override;
  void SetIndex(int iIndex) override;
  void AddBrowser(TBaseBrowserForm* iBrowser) override;
  void DeleteBrowser(int iIndex) override;
  void UpdateBrowserCaption(int iIndex) override;

private:
  // Made in the constructor, so it exists before FormCreate runs.
  QTabWidget* pcMain = nullptr;
};

// The browser host with the panes as pages of a navigation pane.
class TNewBrowserHostForm : public TBaseBrowserHostForm {
public:
  static const TFormClass& FormClassInfo();

  TNewBrowserHostForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TMyNavigationPane* Pane() const { return fPane; }
  int GetIndex() const override;
  void SetIndex(int iIndex) override;
  void AddBrowser(TBaseBrowserForm* iBrowser) override;
  void DeleteBrowser(int iIndex) override;
  void UpdateBrowserCaption(int iIndex) override;
  void FormCreate() override;

private:
  void ApplyPaneColors();

  // Null until FormCreate has run; the index, add, delete and caption methods use it unchecked and
  // must come later.
  TMyNavigationPane* fPane = nullptr;
};
