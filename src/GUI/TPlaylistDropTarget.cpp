#include "GUI/TPlaylistDropTarget.h"

#include "GUI/Clipboard.h"
#include "GUI/PlaylistRoutines.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// A dragged playlist larger than this is not read (another program may offer anything).
constexpr qsizetype kMaxPlaylistBytes = qsizetype(64) * 1024 * 1024;

QString PlaylistMimeType() {
  static const QString mime = ClipboardFormatMimeType(RegisterClipboardFormatName(QStringLiteral("Trevalon Playlist")));
  return mime;
}

}  // namespace

TPlaylistDropTarget::TPlaylistDropTarget(const Ref<IInstanceData>& iInstance, QWidget& ioWindow)
    : QObject(&ioWindow),
      fInstance(iInstance),
      fWindow(ioWindow),
      fDragItems(CreatePlaylist(iInstance)),
      fDragFilenames(MakeRef<TStringsAdapter>()) {
  fWindow.setAcceptDrops(true);
  fWindow.installEventFilter(this);
}

TPlaylistDropTarget::~TPlaylistDropTarget() {
  fWindow.removeEventFilter(this);
}

void TPlaylistDropTarget::ClearItems() {
  fDragItems = CreatePlaylist(fInstance);
}

bool TPlaylistDropTarget::DragEnter(const QMimeData& iData, Qt::KeyboardModifiers iKeyState, const QPoint& iPoint) {
  ClearItems();
  fDragFilenames->Clear();
  fReadError.clear();
  if (iData.hasFormat(PlaylistMimeType())) {
    fSourceType = stPlaylist;
    ReadPlaylist(iData.data(PlaylistMimeType()));
  } else if (iData.hasUrls()) {
    ReadFiles(iData);
  } else {
    fSourceType = stNone;
  }
  // The window system drops nothing where a drag was refused: the reason is told here, once per
  // drag that enters.
  const bool copy = DragOver(iKeyState, iPoint);
  if (!copy) LogRefusal(RefusalReason());
  return copy;
}

QString TPlaylistDropTarget::RefusalReason() const {
  if (fSourceType == stNone) return Translate("it holds neither a playlist nor files");
  if (fDragItems->GetCount() == 0) return fReadError.isEmpty() ? Translate("it holds no items") : fReadError;
  return Translate("these items cannot be dropped here");
}

void TPlaylistDropTarget::ReadPlaylist(const QByteArray& iXML) {
  if (iXML.size() > kMaxPlaylistBytes) {
    fReadError = FormatText(Translate("the playlist is larger than %d MB"), {int(kMaxPlaylistBytes / (1024 * 1024))});
    return;
  }
  try {
    const Ref<ISXMLDocument> document = fInstance->GetFactory()->CreateXMLDocument();
    document->SetXMLUTF8(iXML);
    fDragItems->LoadFromXML(document->GetDocumentElement());
  } catch (const Exception& error) {
    // What could not be read is refused, without a message while it hovers.
    ClearItems();
    fReadError = error.Message();
  }
}

void TPlaylistDropTarget::ReadFiles(const QMimeData& iData) {
  for (const QUrl& url : iData.urls())
    if (url.isLocalFile()) fDragFilenames->Add(url.toLocalFile());
  if (fDragFilenames->GetCount() == 0) {
    fSourceType = stNone;
    return;
  }
  fSourceType = stFiles;
  try {
    // Items from the names alone: nothing is opened while the files hover.
    InsertFilesIntoPlaylist(fInstance, fDragItems, 0, fDragFilenames, {});
  } catch (const Exception& error) {
    ClearItems();
    fReadError = error.Message();
  }
}

bool TPlaylistDropTarget::DragOver(Qt::KeyboardModifiers iKeyState, const QPoint& iPoint) {
  fKeyState = iKeyState;
  fPosition = iPoint;
  if (fDragItems->GetCount() == 0) return false;
  bool accept = false;
  if (OnCanDrop) OnCanDrop(*this, fDragItems, accept);
  return accept;
}

void TPlaylistDropTarget::DragLeave() {
  ClearItems();
}

bool TPlaylistDropTarget::Drop(Qt::KeyboardModifiers iKeyState, const QPoint& iPoint) {
  const bool copy = DragOver(iKeyState, iPoint);
  if (!copy) {
    LogRefusal(RefusalReason());
  } else if (!OnDrop) {
    LogRefusal(Translate("nothing here takes dropped items"));
  } else if (fSourceType != stFiles || ImportDroppedFiles()) {
    OnDrop(*this, fDragItems);
  }
  ClearItems();
  return copy;
}

bool TPlaylistDropTarget::ImportDroppedFiles() {
  // Now tags, durations, cue data and database look-ups are read.
  ClearItems();
  try {
    fDragItems = CreatePlaylistFromFiles(fInstance, fDragFilenames, TFileImportTasks::AllValues());
    return true;
  } catch (const EAbort&) {
    LogRefusal(Translate("the import was cancelled"));
  } catch (const Exception& error) {
    LogRefusal(error.Message());
  }
  return false;
}

void TPlaylistDropTarget::LogRefusal(const QString& iReason) const {
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcWarning, FormatText(Translate("Cannot drop here: %s"), {iReason}), false);
}

void TPlaylistDropTarget::Offer(QDropEvent& ioEvent, bool iCopy) {
  if (iCopy) {
    ioEvent.setDropAction(Qt::CopyAction);
    ioEvent.accept();
  } else {
    ioEvent.ignore();
  }
}

bool TPlaylistDropTarget::HandleEvent(QEvent& ioEvent) {
  switch (ioEvent.type()) {
    case QEvent::DragEnter: {
      auto& event = static_cast<QDragEnterEvent&>(ioEvent);
      if (event.source()) return false;
      const bool copy = DragEnter(*event.mimeData(), event.modifiers(), event.position().toPoint());
      Offer(event, copy);
      // Items this window could take keep the drag here, also where it refuses them: its refusal is
      // the answer, as with a drop target of the window system, and no window around it takes them
      // instead (a cartwall page refusing files over a playing cart would hand them to the cartwall
      // window, which made a new page of them). The moves that follow answer for each position.
      if (!copy && fDragItems->GetCount() > 0) {
        event.setDropAction(Qt::IgnoreAction);
        event.accept();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto& event = static_cast<QDragMoveEvent&>(ioEvent);
      if (event.source()) return false;
      Offer(event, DragOver(event.modifiers(), event.position().toPoint()));
      return true;
    }
    case QEvent::DragLeave:
      // The window may have a drag of its own under way: it sees the leave too.
      DragLeave();
      return false;
    case QEvent::Drop: {
      auto& event = static_cast<QDropEvent&>(ioEvent);
      if (event.source()) return false;
      Offer(event, Drop(event.modifiers(), event.position().toPoint()));
      return true;
    }
    default:
      return false;
  }
}

bool TPlaylistDropTarget::eventFilter(QObject* iWatched, QEvent* iEvent) {
  return iWatched == &fWindow && HandleEvent(*iEvent);
}
