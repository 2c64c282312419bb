#pragma once

#include "Classes/Base/Ref.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class IInstanceData;
class IPlaylist;
class IStrings;
class QDropEvent;
class QEvent;
class QMimeData;
class QWidget;

// What a drag from outside the program's own widgets carries.
enum TPlaylistDragSourceType { stPlaylist, stFiles, stNone };

class TPlaylistDropTarget;
// The owner's decision on the items of a drag; oAccept comes in false.
using TPlaylistCanDropEvent =
    std::function<void(TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems, bool& oAccept)>;
using TPlaylistDropEvent = std::function<void(TPlaylistDropTarget& iSender, const Ref<IPlaylist>& iItems)>;

// Lets a window take drags that come from outside the program: a playlist in the program's own
// format "Trevalon Playlist" (from a playlist view of another running instance) or files from a
// file manager. What is dragged becomes a playlist of items, the owner says whether these may be
// dropped, and takes them on the drop. Files become items from their names alone while they hover
// and are imported fully, under a progress window, only when they are dropped. A playlist takes
// precedence over files when a drag carries both. Drags that start in the program's own widgets are
// left to the window. The only effect ever offered is a copy. A drag that is refused as it enters,
// and a drop that fails, say why in the system log. Main thread.
class TPlaylistDropTarget : public QObject {
public:
  // Registers as the window's drop target: the window accepts drops from now on.
  TPlaylistDropTarget(const Ref<IInstanceData>& iInstance, QWidget& ioWindow);
  ~TPlaylistDropTarget() override;

  TPlaylistCanDropEvent OnCanDrop;
  TPlaylistDropEvent OnDrop;

  // The drag operations at a point of the window; each tells whether a copy is offered.
  bool DragEnter(const QMimeData& iData, Qt::KeyboardModifiers iKeyState, const QPoint& iPoint);
  bool DragOver(Qt::KeyboardModifiers iKeyState, const QPoint& iPoint);
  void DragLeave();
  bool Drop(Qt::KeyboardModifiers iKeyState, const QPoint& iPoint);

  // Takes a drag event of the window, or of a part of it that passes its drags on; false for an
  // event that is not a drag from outside the program (the window handles it itself).
  bool HandleEvent(QEvent& ioEvent);

  TPlaylistDragSourceType SourceType() const { return fSourceType; }
  const Ref<IPlaylist>& DragItems() const { return fDragItems; }
  // The files of the last file drag, kept until the next one enters.
  const Ref<IStrings>& DragFilenames() const { return fDragFilenames; }
  // The keys held at the last drag operation: Shift asks some owners for one container.
  Qt::KeyboardModifiers KeyState() const { return fKeyState; }
  // Where the last drag operation was, in the window's coordinates.
  const QPoint& Position() const { return fPosition; }

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void ClearItems();
  void ReadPlaylist(const QByteArray& iXML);
  void ReadFiles(const QMimeData& iData);
  bool ImportDroppedFiles();
  QString RefusalReason() const;
  void LogRefusal(const QString& iReason) const;
  static void Offer(QDropEvent& ioEvent, bool iCopy);

  const Ref<IInstanceData> fInstance;
  QWidget& fWindow;
  Ref<IPlaylist> fDragItems;
  Ref<IStrings> fDragFilenames;
  TPlaylistDragSourceType fSourceType = stNone;
  Qt::KeyboardModifiers fKeyState;
  QPoint fPosition;
  // Why the dragged playlist came out empty, for the log when it is dropped.
  QString fReadError;
};
