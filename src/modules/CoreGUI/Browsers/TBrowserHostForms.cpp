/*
 * Shows browser panes one at a time, either as the tabs of a QTabWidget or as the pages of a
 * TMyNavigationPane. In both hosts each pane sits in a page widget of its own, and one index
 * addresses both the page and the pane that GetBrowser returns, so the two orders have to stay
 * equal. Adding therefore appends a page and then passes the pane to the base class. Deleting
 * takes the pane out of its page, drops the page and then lets the base class drop the pane.
 */
#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

#include "GUI/SkinCategory.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The pane goes into its page, filling it.
void PutIntoPage(QWidget* iPage, TBaseBrowserForm* iBrowser) {
  // A widget holds one layout, so a page that already has one keeps it; a plain QWidget gets a new
  // one.
  auto* layout = iPage->layout() ? iPage->layout() : new QVBoxLayout(iPage);
  layout->setContentsMargins(0, 0, 0, 0);
  iBrowser->setParent(iPage);
  layout->addWidget(iBrowser);
  // setParent hides a widget, so the pane has to be shown again explicitly.
  iBrowser->show();
}

}  // namespace

// --- Tabs ---

const TFormClass& TOldBrowserHostForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TOldBrowserHostForm, TBaseBrowserHostForm>(
      QStringLiteral("TOldBrowserHostForm"), {ClassIDAttribute(QStringLiteral("OldBrowserHost"))});
  return info;
}

TOldBrowserHostForm::TOldBrowserHostForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserHostForm(FormClassInfo(), iOwner, iInstance) {
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  pcMain->setUsesScrollButtons(false);
  pcMain->tabBar()->setExpanding(false);
  pcMain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pcMain->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& iPoint) {
    // tabAt gives -1 beside the tabs. A right click on a tab makes it current before the menu
    // opens; a click on the free part leaves the current tab and still opens the menu.
    const int tab = pcMain->tabBar()->tabAt(iPoint);
    if (tab >= 0) pcMain->setCurrentIndex(tab);
    HeaderMenu()->popup(pcMain->tabBar()->mapToGlobal(iPoint));
  });
  pnlMain->layout()->addWidget(pcMain);
}

int TOldBrowserHostForm::GetIndex() const {
  return pcMain->currentIndex();
}

void TOldBrowserHostForm::SetIndex(int iIndex) {
  pcMain->setCurrentIndex(iIndex);
}

void TOldBrowserHostForm::AddBrowser(TBaseBrowserForm* iBrowser) {
  auto* sheet = new QWidget;
  PutIntoPage(sheet, iBrowser);
  const int index = pcMain->addTab(sheet, iBrowser->GetCaption());
  TBaseBrowserHostForm::AddBrowser(iBrowser);
  // The icon is asked for by index, so this follows the base class's AddBrowser, which has just
  // taken the pane.
  pcMain->setTabIcon(index, BrowserIcon(index));
  pcMain->setCurrentIndex(index);
}

void TOldBrowserHostForm::DeleteBrowser(int iIndex) {
  // Fetched before removeTab, which neither deletes the page nor leaves the index pointing at it:
  // after tab 1 of 3 is removed, index 1 is the former tab 2.
  QWidget* sheet = pcMain->widget(iIndex);
  // The pane is a child of the sheet and would be deleted along with it below, while the base
  // class still has to handle it.
  GetBrowser(iIndex)->setParent(nullptr);
  pcMain->removeTab(iIndex);
  delete sheet;
  TBaseBrowserHostForm::DeleteBrowser(iIndex);
}

void TOldBrowserHostForm::UpdateBrowserCaption(int iIndex) {
  pcMain->setTabText(iIndex, GetBrowser(iIndex)->GetCaption());
}

// --- Navigation pane ---

const TFormClass& TNewBrowserHostForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TNewBrowserHostForm, TBaseBrowserHostForm>(
      QStringLiteral("TNewBrowserHostForm"), {ClassIDAttribute(QStringLiteral("NewBrowserHost"))});
  return info;
}

TNewBrowserHostForm::TNewBrowserHostForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserHostForm(FormClassInfo(), iOwner, iInstance) {}

void TNewBrowserHostForm::FormCreate() {
  TBaseBrowserHostForm::FormCreate();
  fPane = new TMyNavigationPane(pnlMain);
  fPane->setObjectName(QStringLiteral("fPane"));
  // The base class's FormCreate has run by now; the pane takes its resizing from fOptions here,
  // once.
  fPane->SetResizable(fOptions.Contains(boResizablePanes));
  fPane->Header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(fPane->Header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& iPoint) {
    HeaderMenu()->popup(fPane->Header()->mapToGlobal(iPoint));
  });
  pnlMain->layout()->setContentsMargins(2, 2, 2, 2);
  pnlMain->layout()->addWidget(fPane);
  ApplyPaneColors();
}

void TNewBrowserHostForm::ApplyPaneColors() {
  IConfiguration& config = *Instance()->GetConfig();
  // A key that is not set keeps the pane's own look (for the buttons, the style's button face).
  const auto color = [&config](const QString& iKey) {
    return config.ReadColor(SkinCategory(), QStringLiteral("Browser"), iKey, clNone);
  };
  // Reads a pair of keys made from the part's name: "Button" gives "ButtonColorFrom" and
  // "ButtonColorTo". Parts with a single colour pass their full key to color instead.
  const auto gradient = [&color](const QString& iPart) {
    return TGradientColors{color(iPart + QStringLiteral("ColorFrom")), color(iPart + QStringLiteral("ColorTo"))};
  };
  TNavigationPaneColors colors;
  colors.Button = gradient(QStringLiteral("Button"));
  colors.ButtonHot = gradient(QStringLiteral("ButtonHot"));
  colors.ButtonSelected = gradient(QStringLiteral("ButtonSelected"));
  colors.ButtonSeparator = color(QStringLiteral("ButtonSeparatorColor"));
  colors.Splitter = gradient(QStringLiteral("Splitter"));
  colors.Divider = gradient(QStringLiteral("Divider"));
  colors.Header = gradient(QStringLiteral("Header"));
  colors.Frame = color(QStringLiteral("FrameColor"));
  colors.ToolPanel = gradient(QStringLiteral("ToolPanel"));
  colors.ToolPanelHeader = gradient(QStringLiteral("ToolPanelHeader"));
  fPane->SetColors(colors);
}

int TNewBrowserHostForm::GetIndex() const {
  return fPane->ActivePageIndex();
}

void TNewBrowserHostForm::SetIndex(int iIndex) {
  fPane->SetActivePageIndex(iIndex);
}

void TNewBrowserHostForm::AddBrowser(TBaseBrowserForm* iBrowser) {
  TMyNavPanelPage* page = fPane->AddPage();
  PutIntoPage(page, iBrowser);
  // The new page is taken to be the last one: with two pages already there, PageCount is now 3 and
  // the index is 2.
  const int index = fPane->PageCount() - 1;
  TBaseBrowserHostForm::AddBrowser(iBrowser);
  fPane->SetPageIcon(index, BrowserIcon(index));
  fPane->SetPageCaption(index, iBrowser->GetCaption(), iBrowser->GetHintCaption());
  fPane->SetActivePageIndex(index);
}

void TNewBrowserHostForm::DeleteBrowser(int iIndex) {
  // Detached first, because the pane is a child of the page that is about to be removed.
  GetBrowser(iIndex)->setParent(nullptr);
  fPane->RemovePage(iIndex);
  // If the removal left no page active while some remain, the first one is opened; after the last
  // page has gone there is nothing to activate.
  if (fPane->PageCount() > 0 && fPane->ActivePageIndex() < 0) fPane->SetActivePageIndex(0);
  fPane->update();
  TBaseBrowserHostForm::DeleteBrowser(iIndex);
}

void TNewBrowserHostForm::UpdateBrowserCaption(int iIndex) {
  // Both captions are set together, as in AddBrowser: the hint caption may say more than the
  // caption, as it does for a folder tree.
  fPane->SetPageCaption(iIndex, GetBrowser(iIndex)->GetCaption(), GetBrowser(iIndex)->GetHintCaption());
}
