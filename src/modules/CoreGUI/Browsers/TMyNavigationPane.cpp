/*
 * Shows one page at a time under a header, with two buttons per page: one in a vertical stack, one
 * in a row of icons at the bottom, of which ShowStack makes just one visible. A page's index is
 * also the ID of its buttons in both groups, so pages and buttons have to be added and removed
 * together. A click goes through SetActivePageIndex, which switches the page, checks both buttons
 * and sets the header. Dragging the splitter changes only the stacked count, from which ShowStack
 * derives the visibility.
 */
#include "modules/CoreGUI/Browsers/TMyNavigationPane.h"

#include "GUI/DrawingTools.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNavigationSplitterHeight = 6;
constexpr int kNavigationDividerHeight = 3;

// The grip above the button stack: dragged down, it moves buttons into the icon panel, one button
// height at a time; dragged up, it brings them back.
class TNavigationPaneSplitter : public QFrame {
public:
  explicit TNavigationPaneSplitter(TMyNavigationPane* iPane) : QFrame(iPane), fPane(iPane) {
    setObjectName(QStringLiteral("navSplitter"));
    setFixedHeight(kNavigationSplitterHeight);
    setCursor(Qt::SizeVerCursor);
    setFrameShape(QFrame::StyledPanel);
  }

protected:
  void mousePressEvent(QMouseEvent* iEvent) override {
    if (iEvent->button() != Qt::LeftButton) return QFrame::mousePressEvent(iEvent);
    // Position and count at the press stay the reference for the whole drag, so moving the pointer
    // back restores the earlier count. The position is global because the splitter itself moves
    // while it is dragged.
    fDragStartY = iEvent->globalPosition().y();
    fDragStartCount = fPane->StackedButtonCount();
  }
  void mouseMoveEvent(QMouseEvent* iEvent) override {
    if (!(iEvent->buttons() & Qt::LeftButton)) return QFrame::mouseMoveEvent(iEvent);
    // Division drops the fraction in both directions, so less than one button height changes
    // nothing. Starting with 5 stacked buttons, two and a half heights down gives 2 steps and a
    // count of 3; the pane clamps what goes past either end.
    const int steps = int(iEvent->globalPosition().y() - fDragStartY) / TMyNavigationPane::kButtonHeight;
    fPane->SetStackedButtonCount(fDragStartCount - steps);
  }

private:
  TMyNavigationPane* fPane;
  double fDragStartY = 0;
  int fDragStartCount = 0;
};

QString ColorText(TColor iColor) {
  return ToQColor(iColor).name();
}

// The style sheet's background for a gradient; empty when neither end is set.
QString GradientStyle(const TGradientColors& iColors) {
  if (iColors.From == clNone && iColors.To == clNone) return {};
  // With one end set, both ends take that colour and the gradient becomes a flat fill.
  const TColor from = iColors.From == clNone ? iColors.To : iColors.From;
  const TColor to = iColors.To == clNone ? iColors.From : iColors.To;
  return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
      .arg(ColorText(from), ColorText(to));
}

void AddRule(QString& ioSheet, const QString& iSelector, const QString& iDeclarations) {
  // Without declarations no rule is written, which leaves the element to the widget style.
  if (!iDeclarations.isEmpty()) ioSheet += iSelector + QStringLiteral(" { ") + iDeclarations + QStringLiteral(" }\n");
}

// Buttons of both groups keep their IDs equal to their page indexes.
void RenumberButtons(QButtonGroup& ioGroup) {
  // After page 1 of 0, 1, 2 is removed, the remaining buttons still carry IDs 0 and 2; counting
  // them in the order they were added turns the 2 into 1.
  const QList<QAbstractButton*> buttons = ioGroup.buttons();
  for (int i = 0; i < buttons.size(); ++i) ioGroup.setId(buttons[i], i);
}

}  // namespace

TMyNavPanelPage::TMyNavPanelPage(QWidget* iParent) : QWidget(iParent) {}

TMyNavigationPane::TMyNavigationPane(QWidget* iParent) : QWidget(iParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fHeader = new QLabel(this);
  fHeader->setObjectName(QStringLiteral("navHeader"));
  fHeader->setContentsMargins(4, 2, 4, 2);
  fHeader->setAutoFillBackground(true);
  fPages = new QStackedWidget(this);
  fSplitter = new TNavigationPaneSplitter(this);
  fButtons = new QWidget(this);
  fButtonLayout = new QVBoxLayout(fButtons);
  fButtonLayout->setContentsMargins(0, 0, 0, 0);
  fButtonLayout->setSpacing(0);
  fDivider = new QFrame(this);
  fDivider->setObjectName(QStringLiteral("navDivider"));
  fDivider->setFixedHeight(kNavigationDividerHeight);
  fDivider->setFrameShape(QFrame::HLine);
  fIconPanel = new QFrame(this);
  fIconPanel->setObjectName(QStringLiteral("navIconPanel"));
  fIconPanel->setFixedHeight(kButtonHeight);
  fIconLayout = new QHBoxLayout(fIconPanel);
  fIconLayout->setContentsMargins(0, 0, 0, 0);
  fIconLayout->setSpacing(0);
  // The stretch comes before any icon, so the icons added later line up at the right edge.
  fIconLayout->addStretch(1);
  fGroup = new QButtonGroup(this);
  fIconGroup = new QButtonGroup(this);
  layout->addWidget(fHeader);
  layout->addWidget(fPages, 1);
  layout->addWidget(fSplitter);
  layout->addWidget(fButtons);
  layout->addWidget(fDivider);
  layout->addWidget(fIconPanel);
  // The groups report clicks by the user only, so the setChecked calls in SetActivePageIndex do
  // not come back here.
  connect(fGroup, &QButtonGroup::idClicked, this, [this](int iIndex) { SetActivePageIndex(iIndex); });
  connect(fIconGroup, &QButtonGroup::idClicked, this, [this](int iIndex) { SetActivePageIndex(iIndex); });
  connect(fPages, &QStackedWidget::currentChanged, this, [this](int iIndex) {
    // The first page becomes current before its button exists.
    const QAbstractButton* button = Button(iIndex);
    fHeader->setText(button ? button->text() : QString());
    update();
  });
  // Has to come last: it uses the splitter, divider, icon panel and both layouts.
  SetResizable(false);
}

int TMyNavigationPane::PageCount() const {
  return fPages->count();
}

TMyNavPanelPage* TMyNavigationPane::AddPage() {
  // A new page joins the stack unless the stack is minimized in part.
  const bool stacked = fStackedCount == PageCount();
  auto* page = new TMyNavPanelPage(fPages);
  fPages->addWidget(page);
  auto* button = new QToolButton(fButtons);
  button->setObjectName(QStringLiteral("navButton"));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFixedHeight(kButtonHeight);
  // The number of buttons before the addition is the new page's index, which keeps ID and index
  // equal. The icon group below counts the same way.
  fGroup->addButton(button, fGroup->buttons().size());
  fButtonLayout->addWidget(button);
  auto* icon = new QToolButton(fIconPanel);
  icon->setObjectName(QStringLiteral("navIconButton"));
  icon->setCheckable(true);
  icon->setAutoRaise(true);
  icon->setToolButtonStyle(Qt::ToolButtonIconOnly);
  icon->setFixedSize(kButtonHeight, kButtonHeight);
  fIconGroup->addButton(icon, fIconGroup->buttons().size());
  fIconLayout->addWidget(icon);
  // With 3 of 3 pages stacked, a fourth makes it 4 of 4; with 2 of 3 stacked the count stays 2 and
  // the new page shows up as an icon.
  if (stacked) ++fStackedCount;
  ShowStack();
  return page;
}

void TMyNavigationPane::RemovePage(int iIndex) {
  // Needs the index of an existing page. The buttons go and are renumbered before the page does,
  // because removing the current page emits currentChanged, whose handler looks up the header text
  // by the new index.
  for (QButtonGroup* group : {fGroup, fIconGroup}) {
    QAbstractButton* button = group->button(iIndex);
    group->removeButton(button);
    delete button;
    RenumberButtons(*group);
  }
  QWidget* page = fPages->widget(iIndex);
  fPages->removeWidget(page);
  delete page;
  // With 3 of 5 pages stacked, removing page 1 leaves 2 in the stack, while removing page 4 only
  // takes an icon away and the count stays 3.
  if (iIndex < fStackedCount) --fStackedCount;
  ShowStack();
}

int TMyNavigationPane::ActivePageIndex() const {
  return fPages->currentIndex();
}

void TMyNavigationPane::SetActivePageIndex(int iIndex) {
  // An index out of range, such as the -1 of a pane without pages, changes nothing.
  if (iIndex < 0 || iIndex >= PageCount()) return;
  fPages->setCurrentIndex(iIndex);
  // Each group is exclusive only within itself, so both buttons are checked here whichever of them
  // was clicked.
  Button(iIndex)->setChecked(true);
  IconButton(iIndex)->setChecked(true);
  fHeader->setText(Button(iIndex)->text());
}

void TMyNavigationPane::SetPageCaption(int iIndex, const QString& iCaption, const QString& iHint) {
  Button(iIndex)->setText(iCaption);
  Button(iIndex)->setToolTip(iHint);
  IconButton(iIndex)->setText(iCaption);
  // This button is set to show its icon only, so without a hint the tooltip has to give the
  // caption.
  IconButton(iIndex)->setToolTip(iHint.isEmpty() ? iCaption : iHint);
  if (iIndex == ActivePageIndex()) fHeader->setText(iCaption);
}

void TMyNavigationPane::SetPageIcon(int iIndex, const QIcon& iIcon) {
  Button(iIndex)->setIcon(iIcon);
  IconButton(iIndex)->setIcon(iIcon);
}

QWidget* TMyNavigationPane::Header() const {
  return fHeader;
}

QAbstractButton* TMyNavigationPane::Button(int iIndex) const {
  return fGroup->button(iIndex);
}

QAbstractButton* TMyNavigationPane::IconButton(int iIndex) const {
  return fIconGroup->button(iIndex);
}

QWidget* TMyNavigationPane::Splitter() const {
  return fSplitter;
}

QWidget* TMyNavigationPane::Divider() const {
  return fDivider;
}

QWidget* TMyNavigationPane::IconPanel() const {
  return fIconPanel;
}

void TMyNavigationPane::SetResizable(bool iValue) {
  fResizable = iValue;
  fSplitter->setVisible(iValue);
  fDivider->setVisible(iValue);
  fIconPanel->setVisible(iValue);
  // Without the icon panel a page outside the stack would have no visible button, so all of them
  // return to it. Switching resizing on leaves the count as it is.
  if (!iValue) fStackedCount = PageCount();
  ShowStack();
}

bool TMyNavigationPane::IsResizable() const {
  return fResizable;
}

int TMyNavigationPane::StackedButtonCount() const {
  return fStackedCount;
}

void TMyNavigationPane::SetStackedButtonCount(int iCount) {
  if (!fResizable) return;
  // A drag past the ends stops there: with 5 pages, 7 becomes 5 and -2 becomes 0.
  const int count = std::clamp(iCount, 0, PageCount());
  // Mouse moves within the same step end here, without a new layout.
  if (count == fStackedCount) return;
  fStackedCount = count;
  ShowStack();
}

void TMyNavigationPane::ShowStack() {
  for (int i = 0; i < PageCount(); ++i) {
    Button(i)->setVisible(i < fStackedCount);
    IconButton(i)->setVisible(i >= fStackedCount);
  }
  // At once, not a layout pass per level later: the splitter stays under the pointer that drags it.
  fButtonLayout->activate();
  layout()->activate();
}

void TMyNavigationPane::SetColors(const TNavigationPaneColors& iColors) {
  QString separator;
  // clNone stands for a colour that is not set. The separator alone is enough to produce a button
  // rule, even without a gradient.
  if (iColors.ButtonSeparator != clNone)
    separator = QStringLiteral("border: none; border-bottom: 1px solid %1;").arg(ColorText(iColors.ButtonSeparator));
  QString sheet;
  AddRule(sheet, QStringLiteral("QToolButton#navButton"), GradientStyle(iColors.Button) + separator);
  AddRule(sheet, QStringLiteral("QToolButton#navButton:hover"), GradientStyle(iColors.ButtonHot));
  // Comes after the hover rule on purpose: both selectors weigh the same, so the later one wins
  // for a checked button under the pointer.
  AddRule(sheet, QStringLiteral("QToolButton#navButton:checked"), GradientStyle(iColors.ButtonSelected));
  AddRule(sheet, QStringLiteral("QFrame#navSplitter"), GradientStyle(iColors.Splitter));
  AddRule(sheet, QStringLiteral("QFrame#navDivider"), GradientStyle(iColors.Divider));
  AddRule(sheet, QStringLiteral("QLabel#navHeader"), GradientStyle(iColors.Header));
  AddRule(sheet, QStringLiteral("QFrame#navIconPanel"), GradientStyle(iColors.ToolPanel));
  // An auto-raised button paints a background of the sheet's only when its rule draws the border too.
  if (const QString active = GradientStyle(iColors.ToolPanelHeader); !active.isEmpty())
    AddRule(sheet, QStringLiteral("QToolButton#navIconButton:checked"), active + QStringLiteral(" border: none;"));
  // Replaces the whole previous sheet, so colours that are no longer set disappear with it.
  setStyleSheet(sheet);
  // A coloured grip or divider is the colour alone, without the style's lines over it.
  fSplitter->setFrameShape(GradientStyle(iColors.Splitter).isEmpty() ? QFrame::StyledPanel : QFrame::NoFrame);
  fDivider->setFrameShape(GradientStyle(iColors.Divider).isEmpty() ? QFrame::HLine : QFrame::NoFrame);
  fFrameColor = iColors.Frame;
  // The one pixel of margin keeps the child widgets from covering the frame that paintEvent draws.
  layout()->setContentsMargins(QMargins() + (fFrameColor == clNone ? 0 : 1));
  update();
}

void TMyNavigationPane::paintEvent(QPaintEvent* iEvent) {
  QPainter painter(this);
  if (ActivePageIndex() < 0) painter.fillRect(rect(), Qt::white);
  if (fFrameColor != clNone) {
    painter.setPen(ToQColor(fFrameColor));
    // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
    // height: for a pane 100 wide the right line would fall on x = 100, outside it, instead of 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  QWidget::paintEvent(iEvent);
}
