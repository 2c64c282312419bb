#pragma once

#include "Classes/Base/ColorText.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QIcon;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// A page of the navigation pane; no behaviour of its own.
class TMyNavPanelPage : public QWidget {
public:
  explicit TMyNavPanelPage(QWidget* iParent);
};

// A colour running from top to bottom; clNone at both ends keeps the pane's own look, one end alone
// is a plain colour.
struct TGradientColors {
  TColor From = clNone;
  TColor To = clNone;
};

// The skin's colours of the navigation pane's parts (clNone: the pane's own).
struct TNavigationPaneColors {
  TGradientColors Button, ButtonHot, ButtonSelected;
  TColor ButtonSeparator = clNone;
  TGradientColors Splitter, Divider, Header;
  TColor Frame = clNone;
  // The icon panel and its active icon.
  TGradientColors ToolPanel, ToolPanelHeader;
};

// The navigation pane: a header with the active page's caption above the pages, and one button per
// page (icon and caption) stacked below them. When resizable, a splitter above the stack drags
// buttons out of it, one button height at a time, into the icon panel at the bottom, where their
// pages stay reachable by their icons; dragged up, they return. Minimizing the stack never touches
// the pages. Its area is white while no page is active.
class TMyNavigationPane : public QWidget {
public:
  static constexpr int kButtonHeight = 24;

  explicit TMyNavigationPane(QWidget* iParent);

  int PageCount() const;
  TMyNavPanelPage* AddPage();
  void RemovePage(int iIndex);
  int ActivePageIndex() const;
  void SetActivePageIndex(int iIndex);
  void SetPageCaption(int iIndex, const QString& iCaption, const QString& iHint);
  void SetPageIcon(int iIndex, const QIcon& iIcon);
  QWidget* Header() const;
  // The page's button in the stack and its icon in the icon panel; one of them shows.
  QAbstractButton* Button(int iIndex) const;
  QAbstractButton* IconButton(int iIndex) const;
  QWidget* Splitter() const;
  QWidget* Divider() const;
  QWidget* IconPanel() const;
  // Shows the splitter and the icon panel; off, every button is back in the stack.
  void SetResizable(bool iValue);
  bool IsResizable() const;
  // How many of the first pages have their button in the stack; the others show as icons.
  int StackedButtonCount() const;
  void SetStackedButtonCount(int iCount);
  void SetColors(const TNavigationPaneColors& iColors);

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  void ShowStack();

  QLabel* fHeader = nullptr;
  QStackedWidget* fPages = nullptr;
  QFrame* fSplitter = nullptr;
  QWidget* fButtons = nullptr;
  QVBoxLayout* fButtonLayout = nullptr;
  QFrame* fDivider = nullptr;
  QFrame* fIconPanel = nullptr;
  QHBoxLayout* fIconLayout = nullptr;
  QButtonGroup* fGroup = nullptr;
  QButtonGroup* fIconGroup = nullptr;
  bool fResizable = false;
  int fStackedCount = 0;
  TColor fFrameColor = clNone;
};
