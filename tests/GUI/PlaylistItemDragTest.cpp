#include "GUI/PlaylistItemDrag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool Admits(QObject*) {
  return true;
}
bool Refuses(QObject*) {
  return false;
}

std::unique_ptr<QDropEvent> NewDragEvent(QEvent::Type iType, const QMimeData& iData) {
  const QPointF point(5, 5);
  switch (iType) {
    case QEvent::DragEnter:
      return std::make_unique<QDragEnterEvent>(point.toPoint(), Qt::CopyAction, &iData, Qt::LeftButton,
                                               Qt::NoModifier);
    case QEvent::DragMove:
      return std::make_unique<QDragMoveEvent>(point.toPoint(), Qt::CopyAction, &iData, Qt::LeftButton,
                                              Qt::NoModifier);
    default:
      return std::make_unique<QDropEvent>(point, Qt::CopyAction, &iData, Qt::LeftButton, Qt::NoModifier);
  }
}

}  // namespace

// An admitted drag is offered its action and only its drop is handed on; a refused one is ignored
// and taken, or passed on to the widget untouched.
TEST(PlaylistItemDragGui, AdmittedDragsAreTakenAndRefusedOnesIgnoredOrPassedOn) {
  struct TCase {
    QEvent::Type Type;
    bool Admitted;
    TRefusedDrag Refused;
    bool Handled;
    bool Accepted;
    bool Dropped;
  };
  const TCase cases[] = {
      {QEvent::DragEnter, true, rdIgnore, true, true, false},
      {QEvent::DragMove, true, rdPassOn, true, true, false},
      {QEvent::Drop, true, rdPassOn, true, true, true},
      {QEvent::DragEnter, false, rdIgnore, true, false, false},
      {QEvent::Drop, false, rdIgnore, true, false, false},
      {QEvent::DragMove, false, rdPassOn, false, true, false},
      {QEvent::Drop, false, rdPassOn, false, true, false},
  };
  const QMimeData data;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Type << (c.Admitted ? " admitted" : " refused") << " " << c.Refused);
    const std::unique_ptr<QDropEvent> event = NewDragEvent(c.Type, data);
    // Accepted beforehand, so that an ignore shows and a pass-on leaves the event as it came.
    event->accept();
    int drops = 0;
    EXPECT_EQ(HandlePlaylistItemDrag(
                  *event, c.Admitted ? Admits : Refuses, [&](QObject*) { ++drops; }, c.Refused),
              c.Handled);
    EXPECT_EQ(event->isAccepted(), c.Accepted);
    EXPECT_EQ(drops, c.Dropped ? 1 : 0);
  }
}

// Events that are no drags stay with the filter's base, whatever it does with refused drags.
TEST(PlaylistItemDragGui, OtherEventsAreLeftToTheFilter) {
  for (const TRefusedDrag refused : {rdIgnore, rdPassOn}) {
    QEvent leave(QEvent::DragLeave);
    EXPECT_FALSE(HandlePlaylistItemDrag(
        leave, Admits, [](QObject*) { FAIL(); }, refused));
  }
}
