#include "TPlaybackTreeViewTest.h"

#include "Classes/Objects/TUpdateGuard.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

// Clicks on the parts of a row, as the mouse gives them to the view.
class PlaybackTreeMouseGui : public PlaybackTreeViewGui {
protected:
  // "a" with a comment, "b", "box" holding "x" and "y"; comment buttons and icons shown.
  void OpenWithItems() {
    WriteTempFile("config/Trevalon.ini", "[EnabledFeatures]\r\nExtraPFL=off\r\n");
    Open();
    {
      TUpdateGuard guard(Control());
      const Ref<IPlaylistItem> commented = IndexItem("a", 5);
      commented->SetComment("Read the weather after this one");
      Control().Add(commented);
      Control().Add(IndexItem("b", 5));
      Control().Add(Container("box", {"x", "y"}));
    }
    fView->SetOptions(fView->Options() + TPlaylistGUIOptions{plgoCommentButtons, plgoIcons, plgoIconClickPFL,
                                                             plgoExpandContainers} -
                      TPlaylistGUIOptions{plgoExpandComments});
    Idle();
    fView->expandAll();
    PaintNow();
  }
  void PaintNow() {
    fView->viewport()->repaint();
    Paint();
  }
  QModelIndex IndexOf(const QString& iPath, int iColumn = 0) {
    const QModelIndex index = fView->Model().IndexOf(Row(iPath));
    return index.sibling(index.row(), iColumn);
  }
  // A press and a release of the left button at the point of the viewport (a double click: both
  // twice, the second press a double click).
  void Click(const QPoint& iPoint, bool iDouble = false) {
    std::vector<QEvent::Type> types{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    if (iDouble) types.insert(types.end(), {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
    for (const QEvent::Type type : types) {
      QMouseEvent event(type, iPoint, fView->viewport()->mapToGlobal(iPoint), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(fView->viewport(), &event);
    }
    Idle();
    PaintNow();
  }
  bool Linked(const QString& iPath) { return PlaylistNodeData(*Row(iPath)).Item->GetOptions().Contains(pioLinked); }
};

TEST_F(PlaybackTreeMouseGui, ACommentButtonOpensAndClosesTheCommentAndLeavesTheSelectionAlone) {
  OpenWithItems();
  fView->setCurrentIndex(IndexOf("b"));
  ASSERT_FALSE(PlaylistNodeData(*Row("b")).HasCommentButton);
  EXPECT_TRUE(PlaylistNodeData(*Row("b")).CommentButtonRect.isEmpty());
  const QRect button = PlaylistNodeData(*Row("a")).CommentButtonRect;
  ASSERT_FALSE(button.isEmpty());
  const int closed = fView->visualRect(IndexOf("a")).height();

  Click(button.center());
  EXPECT_EQ(Row("a")->Check, Qt::Checked);
  EXPECT_GT(fView->visualRect(IndexOf("a")).height(), closed);
  EXPECT_EQ(Focused(), "b");
  // The rows below make room for the comment.
  EXPECT_GE(fView->visualRect(IndexOf("b")).top(), fView->visualRect(IndexOf("a")).bottom());

  Click(PlaylistNodeData(*Row("a")).CommentButtonRect.center());
  EXPECT_EQ(Row("a")->Check, Qt::Unchecked);
  EXPECT_EQ(fView->visualRect(IndexOf("a")).height(), closed);
  EXPECT_EQ(Focused(), "b");

  // A double click on the button presses it twice; it opens no properties.
  bool edited = false;
  fView->OnEditItem = [&] { edited = true; };
  Click(PlaylistNodeData(*Row("a")).CommentButtonRect.center(), true);
  EXPECT_EQ(Row("a")->Check, Qt::Unchecked);
  EXPECT_FALSE(edited);
  EXPECT_EQ(Focused(), "b");
}

TEST_F(PlaybackTreeMouseGui, TheLinkColumnLinksTopLevelItemsAndTheIconNeedsPreListening) {
  OpenWithItems();
  const int logged = LogLines().size();
  const int windows = QApplication::topLevelWidgets().size();

  Click(fView->visualRect(IndexOf("b", pcLink)).center());
  EXPECT_TRUE(Linked("b"));
  Click(fView->visualRect(IndexOf("b", pcLink)).center());
  EXPECT_FALSE(Linked("b"));
  // A click in the link column of an item inside a container does nothing.
  Click(fView->visualRect(IndexOf("box/x", pcLink)).center());
  EXPECT_FALSE(Linked("box/x"));

  // Without the runtime feature a click on the icon only selects the row.
  const QRect icon = PlaylistNodeData(*Row("b")).IconRect;
  ASSERT_FALSE(icon.isEmpty());
  Click(icon.center());
  EXPECT_EQ(Focused(), "b");
  EXPECT_FALSE(Linked("b"));
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  for (const QString& line : LogLines().mid(logged)) EXPECT_FALSE(line.contains("Playlist 1:")) << line.toStdString();
}

// Clicks with Ctrl or Shift select rows of one parent: a row under another parent starts the
// selection anew there.
TEST_F(PlaybackTreeMouseGui, ClicksSelectRowsOfOneParentOnly) {
  OpenWithItems();
  struct TCase {
    QStringList Clicks;  // the first plain, the others with the keys
    Qt::KeyboardModifiers Keys;
    QStringList Selected;
  };
  const TCase cases[] = {
      {{"a", "b"}, Qt::ControlModifier, {"a", "b"}},
      {{"a", "box/x"}, Qt::ControlModifier, {"x"}},
      {{"box/x", "box/y", "b"}, Qt::ControlModifier, {"b"}},
      {{"box/y", "a"}, Qt::ShiftModifier, {"a", "b", "box"}},
      {{"a", "box"}, Qt::ShiftModifier, {"a", "b", "box"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Clicks.join(' ').toStdString());
    for (int i = 0; i < c.Clicks.size(); ++i) {
      const QPoint at = fView->visualRect(IndexOf(c.Clicks[i], pcDuration)).center();
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, fView->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          i == 0 ? Qt::NoModifier : c.Keys);
        QApplication::sendEvent(fView->viewport(), &event);
      }
    }
    EXPECT_EQ(Titles(fView->GetSelection()), c.Selected);
  }
}
