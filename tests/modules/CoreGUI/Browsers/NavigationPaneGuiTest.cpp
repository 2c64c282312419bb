#include "TBrowserTest.h"

#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"
#include "modules/CoreGUI/Browsers/TMyNavigationPane.h"

#include "GUI/SkinCategory.h"

#include "Classes/Config/IConfiguration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

// The navigation-pane host with "Allow stack of panes to be minimized" and the skin's colour keys.
class NavigationPaneGui : public TBrowserTest {
protected:
  void TearDown() override {
    if (!fSkinBefore.isEmpty()) SetSkinCategory(fSkinBefore);
    TBrowserTest::TearDown();
  }
  TMyNavigationPane& CreatePaneHost(bool iResizable, const QStringList& iCaptions) {
    fInstance->GetConfig()->WriteOnOff("gui", "Browser", "ResizablePanes", iResizable);
    CreateHost(false);
    for (const QString& caption : iCaptions) AddTestPane(caption);
    fHost->show();
    QApplication::processEvents();
    return *static_cast<TNewBrowserHostForm*>(fHost.get())->Pane();
  }
  // Skin keys of the section "Browser", read by the next host.
  void WriteSkin(const QList<QPair<QString, QString>>& iKeys) {
    fSkinBefore = SkinCategory();
    SetSkinCategory(QStringLiteral("skin"));
    for (const auto& [key, value] : iKeys) fInstance->GetConfig()->WriteString("skin", "Browser", key, value);
  }
  // Presses the splitter's middle, moves the mouse by iDistance pixels (down is positive) and lets go.
  static void DragSplitter(TMyNavigationPane& ioPane, int iDistance) {
    QWidget& splitter = *ioPane.Splitter();
    const QPoint from(splitter.width() / 2, splitter.height() / 2);
    const QPoint to = from + QPoint(0, iDistance);
    QMouseEvent press(QEvent::MouseButtonPress, from, splitter.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&splitter, &press);
    QMouseEvent move(QEvent::MouseMove, to, splitter.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&splitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, splitter.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&splitter, &release);
    QApplication::processEvents();
  }
  // Which pages show their button in the stack ("S") or their icon in the icon panel ("I").
  static QString Placement(const TMyNavigationPane& iPane) {
    QString placement;
    for (int i = 0; i < iPane.PageCount(); ++i) {
      const bool stacked = iPane.Button(i)->isVisibleTo(&iPane);
      EXPECT_NE(stacked, iPane.IconButton(i)->isVisibleTo(&iPane)) << i;
      placement += stacked ? u'S' : u'I';
    }
    return placement;
  }

  QString fSkinBefore;
};

TEST_F(NavigationPaneGui, TheSplitterMinimizesTheStackIntoIconsAndRestoresItWithItsPanes) {
  TMyNavigationPane& pane = CreatePaneHost(true, {"A", "B", "C"});
  fHost->SetIndex(1);
  EXPECT_TRUE(pane.Splitter()->isVisibleTo(&pane));
  EXPECT_TRUE(pane.IconPanel()->isVisibleTo(&pane));
  EXPECT_EQ(pane.Splitter()->cursor().shape(), Qt::SizeVerCursor);
  QList<TBaseBrowserForm*> panes;
  for (int i = 0; i < fHost->GetCount(); ++i) panes.append(fHost->GetBrowser(i));

  const struct {
    int Distance;
    const char* Placement;
  } drags[] = {
      {TMyNavigationPane::kButtonHeight + 5, "SSI"},  // one button height down: the last button becomes an icon
      {1000, "III"},                                 // all the way down: minimized
      {-TMyNavigationPane::kButtonHeight, "SII"},    // one up
      {10, "SII"},                                   // less than a button: nothing
      {-1000, "SSS"},                                // restored
      {3 * TMyNavigationPane::kButtonHeight, "III"},
  };
  for (const auto& drag : drags) {
    DragSplitter(pane, drag.Distance);
    EXPECT_EQ(Placement(pane), drag.Placement) << drag.Distance;
    // The stack is as high as its buttons, the splitter right above it; the pages take the rest.
    const QWidget& stack = *pane.Button(0)->parentWidget();
    EXPECT_EQ(stack.height(), QString(drag.Placement).count(u'S') * TMyNavigationPane::kButtonHeight);
    EXPECT_EQ(pane.Splitter()->geometry().bottom() + 1, stack.y());
    // The panes stay where they were, each in its page, and the active page stays active.
    ASSERT_EQ(fHost->GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fHost->GetBrowser(i), panes[i]);
    EXPECT_EQ(PageCaptions(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(fHost->GetIndex(), 1);
    EXPECT_TRUE(panes[1]->isVisible());
  }

  if (const QByteArray picture = qgetenv("TREVALON_SCREENSHOT_PANESTACK"); !picture.isEmpty()) {
    EXPECT_TRUE(fHost->grab().save(QString::fromLocal8Bit(picture)));
  }
  // A minimized page is reached by its icon, which the header then names.
  pane.IconButton(2)->click();
  EXPECT_EQ(fHost->GetIndex(), 2);
  EXPECT_TRUE(pane.IconButton(2)->isChecked());
  EXPECT_EQ(static_cast<QLabel*>(pane.Header())->text(), "C");
  // A page added to a minimized stack comes as an icon; a page removed takes its icon along.
  AddTestPane("D");
  EXPECT_EQ(Placement(pane), "IIII");
  fHost->DeleteBrowser(0);
  EXPECT_EQ(Placement(pane), "III");
  EXPECT_EQ(PageCaptions(), (QStringList{"B", "C", "D"}));
  DragSplitter(pane, -1000);
  EXPECT_EQ(Placement(pane), "SSS");
  AddTestPane("E");
  EXPECT_EQ(Placement(pane), "SSSS");
}

TEST_F(NavigationPaneGui, WithoutTheOptionTheStackHasNoSplitterAndNoIcons) {
  TMyNavigationPane& pane = CreatePaneHost(false, {"A", "B"});
  EXPECT_FALSE(pane.Splitter()->isVisibleTo(&pane));
  EXPECT_FALSE(pane.Divider()->isVisibleTo(&pane));
  EXPECT_FALSE(pane.IconPanel()->isVisibleTo(&pane));
  pane.SetStackedButtonCount(0);
  EXPECT_EQ(Placement(pane), "SS");
}

// Every part a key colours is painted in it: a gradient from red at the top to blue at the bottom,
// single colours as they are; without the keys the parts keep the pane's own grey look.
TEST_F(NavigationPaneGui, TheSkinsColourKeysPaintTheirParts) {
  using TPart = std::function<QWidget*(TMyNavigationPane&)>;
  const struct {
    const char* Key;  // without "ColorFrom"/"ColorTo" for gradients
    TPart Part;
    int ActivePage;
    // The rows at the bottom that are not the gradient's (the stack buttons' separator line).
    int BottomLine;
  } gradients[] = {
      {"Header", [](TMyNavigationPane& iPane) { return iPane.Header(); }, 0, 0},
      {"Splitter", [](TMyNavigationPane& iPane) { return iPane.Splitter(); }, 0, 0},
      {"Divider", [](TMyNavigationPane& iPane) { return iPane.Divider(); }, 0, 0},
      {"ToolPanel", [](TMyNavigationPane& iPane) { return iPane.IconPanel(); }, 0, 0},
      {"Button", [](TMyNavigationPane& iPane) { return iPane.Button(1); }, 0, 1},
      {"ButtonSelected", [](TMyNavigationPane& iPane) { return iPane.Button(0); }, 0, 1},
      {"ToolPanelHeader", [](TMyNavigationPane& iPane) { return iPane.IconButton(2); }, 2, 0},
  };
  QList<QPair<QString, QString>> keys;
  for (const auto& gradient : gradients) {
    keys.append({QString::fromLatin1(gradient.Key) + "ColorFrom", QStringLiteral("#FF0000")});
    keys.append({QString::fromLatin1(gradient.Key) + "ColorTo", QStringLiteral("#0000FF")});
  }
  keys.append({QStringLiteral("ButtonSeparatorColor"), QStringLiteral("#00FF00")});
  keys.append({QStringLiteral("FrameColor"), QStringLiteral("#FFFF00")});

  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "with the keys" : "without them");
    if (skinned) WriteSkin(keys);
    TMyNavigationPane& pane = CreatePaneHost(true, {"A", "B", "C"});
    pane.SetStackedButtonCount(2);
    for (const auto& gradient : gradients) {
      fHost->SetIndex(gradient.ActivePage);
      QApplication::processEvents();
      QWidget* part = gradient.Part(pane);
      ASSERT_TRUE(part->isVisibleTo(&pane)) << gradient.Key;
      const QImage picture = part->grab().toImage();
      // Left of the centred texts and icons.
      const QColor top = picture.pixelColor(3, 0);
      const QColor bottom = picture.pixelColor(3, picture.height() - 1 - gradient.BottomLine);
      EXPECT_EQ(top.red() > top.blue() + 100, skinned) << gradient.Key << " top " << top.name().toStdString();
      EXPECT_EQ(bottom.blue() > bottom.red() + 100, skinned)
          << gradient.Key << " bottom " << bottom.name().toStdString();
    }
    fHost->SetIndex(0);
    QApplication::processEvents();
    const QImage button = pane.Button(1)->grab().toImage();
    EXPECT_EQ(button.pixelColor(3, button.height() - 1) == QColor(0, 255, 0), skinned);
    const QImage whole = pane.grab().toImage();
    EXPECT_EQ(whole.pixelColor(0, whole.height() / 2) == QColor(255, 255, 0), skinned);
  }
}
