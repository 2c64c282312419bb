#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

#include "GUI/DrawingTools.h"
#include "GUI/SkinCategory.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kNavigationButtonHeight = 24;

// The pane goes into its page, filling it.
void PutIntoPage(QWidget* iPage, TBaseBrowserForm* iBrowser) {
  auto* layout = iPage->layout() ? iPage->layout() : new QVBoxLayout(iPage);
  layout->setContentsMargins(0, 0, 0, 0);
  iBrowser->setParent(iPage);
  layout->addWidget(iBrowser);
  iBrowser->show();
}

QString ColorText(TColor iColor) {
  return ToQColor(iColor).name();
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
  pcMain->setTabIcon(index, BrowserIcon(index));
  pcMain->setCurrentIndex(index);
}

void TOldBrowserHostForm::DeleteBrowser(int iIndex) {
  QWidget* sheet = pcMain->widget(iIndex);
  GetBrowser(iIndex)->setParent(nullptr);
  pcMain->removeTab(iIndex);
  delete sheet;
  TBaseBrowserHostForm::DeleteBrowser(iIndex);
}

void TOldBrowserHostForm::UpdateBrowserCaption(int iIndex) {
  pcMain->setTabText(iIndex, GetBrowser(iIndex)->GetCaption());
}

// --- Navigation pane ---

TMyNavPanelPage::TMyNavPanelPage(QWidget* iParent) : QWidget(iParent) {}

TMyNavigationPane::TMyNavigationPane(QWidget* iParent) : QWidget(iParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fHeader = new QLabel(this);
  fHeader->setObjectName(QStringLiteral("header"));
  fHeader->setContentsMargins(4, 2, 4, 2);
  fHeader->setAutoFillBackground(true);
  fPages = new QStackedWidget(this);
  fButtons = new QWidget(this);
  fButtons->setObjectName(QStringLiteral("buttons"));
  fButtonLayout = new QVBoxLayout(fButtons);
  fButtonLayout->setContentsMargins(0, 0, 0, 0);
  fButtonLayout->setSpacing(0);
  fGroup = new QButtonGroup(this);
  fGroup->setExclusive(true);
  layout->addWidget(fHeader);
  layout->addWidget(fPages, 1);
  layout->addWidget(fButtons);
  connect(fGroup, &QButtonGroup::idClicked, this, [this](int) {
    SetActivePageIndex(fGroup->buttons().indexOf(fGroup->checkedButton()));
  });
  connect(fPages, &QStackedWidget::currentChanged, this, [this](int iIndex) {
    // The first page becomes current before its button exists.
    const QAbstractButton* button = fGroup->button(iIndex);
    fHeader->setText(button ? button->text() : QString());
    update();
  });
}

int TMyNavigationPane::PageCount() const {
  return fPages->count();
}

TMyNavPanelPage* TMyNavigationPane::AddPage() {
  auto* page = new TMyNavPanelPage(fPages);
  fPages->addWidget(page);
  auto* button = new QToolButton(fButtons);
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFixedHeight(kNavigationButtonHeight);
  fGroup->addButton(button, fGroup->buttons().size());
  fButtonLayout->addWidget(button);
  return page;
}

void TMyNavigationPane::RemovePage(int iIndex) {
  QAbstractButton* button = Button(iIndex);
  fGroup->removeButton(button);
  delete button;
  QWidget* page = fPages->widget(iIndex);
  fPages->removeWidget(page);
  delete page;
  // Button IDs follow the order of the pages.
  const QList<QAbstractButton*> buttons = fGroup->buttons();
  for (int i = 0; i < buttons.size(); ++i) fGroup->setId(buttons[i], i);
}

int TMyNavigationPane::ActivePageIndex() const {
  return fPages->currentIndex();
}

void TMyNavigationPane::SetActivePageIndex(int iIndex) {
  if (iIndex < 0 || iIndex >= PageCount()) return;
  fPages->setCurrentIndex(iIndex);
  Button(iIndex)->setChecked(true);
  fHeader->setText(Button(iIndex)->text());
}

void TMyNavigationPane::SetPageCaption(int iIndex, const QString& iCaption, const QString& iHint) {
  Button(iIndex)->setText(iCaption);
  Button(iIndex)->setToolTip(iHint);
  if (iIndex == ActivePageIndex()) fHeader->setText(iCaption);
}

void TMyNavigationPane::SetPageIcon(int iIndex, const QIcon& iIcon) {
  Button(iIndex)->setIcon(iIcon);
}

QWidget* TMyNavigationPane::Header() const {
  return fHeader;
}

QAbstractButton* TMyNavigationPane::Button(int iIndex) const {
  return fGroup->button(iIndex);
}

void TMyNavigationPane::SetResizable(bool iValue) {
  fHeader->setCursor(iValue ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void TMyNavigationPane::paintEvent(QPaintEvent* iEvent) {
  if (ActivePageIndex() < 0) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
  }
  QWidget::paintEvent(iEvent);
}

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
  const auto read = [&config](const char* iKey) {
    return config.ReadColor(SkinCategory(), QStringLiteral("Browser"), QLatin1String(iKey), clNone);
  };
  const auto gradient = [&read](const char* iFrom, const char* iTo) -> QString {
    const TColor from = read(iFrom);
    const TColor to = read(iTo);
    if (from == clNone && to == clNone) return {};
    return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
        .arg(ColorText(from == clNone ? to : from), ColorText(to == clNone ? from : to));
  };
  QString sheet;
  if (const QString button = gradient("ButtonColorFrom", "ButtonColorTo"); !button.isEmpty())
    sheet += QStringLiteral("QToolButton { %1 }").arg(button);
  if (const QString hot = gradient("ButtonHotColorFrom", "ButtonHotColorTo"); !hot.isEmpty())
    sheet += QStringLiteral("QToolButton:hover { %1 }").arg(hot);
  if (const QString selected = gradient("ButtonSelectedColorFrom", "ButtonSelectedColorTo"); !selected.isEmpty())
    sheet += QStringLiteral("QToolButton:checked { %1 }").arg(selected);
  if (const QString header = gradient("HeaderColorFrom", "HeaderColorTo"); !header.isEmpty())
    sheet += QStringLiteral("QLabel#header { %1 }").arg(header);
  if (const TColor frame = read("FrameColor"); frame != clNone)
    sheet += QStringLiteral("TMyNavigationPane { border: 1px solid %1; }").arg(ColorText(frame));
  if (!sheet.isEmpty()) fPane->setStyleSheet(sheet);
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
  const int index = fPane->PageCount() - 1;
  TBaseBrowserHostForm::AddBrowser(iBrowser);
  fPane->SetPageIcon(index, BrowserIcon(index));
  fPane->SetPageCaption(index, iBrowser->GetCaption(), iBrowser->GetHintCaption());
  fPane->SetActivePageIndex(index);
}

void TNewBrowserHostForm::DeleteBrowser(int iIndex) {
  GetBrowser(iIndex)->setParent(nullptr);
  fPane->RemovePage(iIndex);
  if (fPane->PageCount() > 0 && fPane->ActivePageIndex() < 0) fPane->SetActivePageIndex(0);
  fPane->update();
  TBaseBrowserHostForm::DeleteBrowser(iIndex);
}

void TNewBrowserHostForm::UpdateBrowserCaption(int iIndex) {
  fPane->SetPageCaption(iIndex, GetBrowser(iIndex)->GetCaption(), GetBrowser(iIndex)->GetHintCaption());
}
