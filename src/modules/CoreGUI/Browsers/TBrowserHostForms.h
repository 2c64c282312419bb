#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QIcon;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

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
  QTabWidget* pcMain = nullptr;
};

// A page of the navigation pane; no behaviour of its own.
class TMyNavPanelPage : public QWidget {
public:
  explicit TMyNavPanelPage(QWidget* iParent);
};

// The navigation pane: a header with the active page's caption above the pages, and one button
// per page (icon and caption) below them. Its area is white while no page is active.
class TMyNavigationPane : public QWidget {
public:
  explicit TMyNavigationPane(QWidget* iParent);

  int PageCount() const;
  TMyNavPanelPage* AddPage();
  void RemovePage(int iIndex);
  int ActivePageIndex() const;
  void SetActivePageIndex(int iIndex);
  void SetPageCaption(int iIndex, const QString& iCaption, const QString& iHint);
  void SetPageIcon(int iIndex, const QIcon& iIcon);
  QWidget* Header() const;
  QAbstractButton* Button(int iIndex) const;
  // With iValue the header's cursor tells that the stack of panes can be resized.
  void SetResizable(bool iValue);

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  QLabel* fHeader = nullptr;
  QStackedWidget* fPages = nullptr;
  QWidget* fButtons = nullptr;
  QVBoxLayout* fButtonLayout = nullptr;
  QButtonGroup* fGroup = nullptr;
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

  TMyNavigationPane* fPane = nullptr;
};
