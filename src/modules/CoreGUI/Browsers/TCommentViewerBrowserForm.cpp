/*
 * A text box that shows the comment of the first playlist item dropped on it. The constructor
 * builds the box and filters the events of its viewport; FormCreate then lays the skin's font and
 * colours over the box's own. A drag passes from eventFilter to AcceptsSource, and an accepted
 * drop goes on to DropFrom, which fetches the items from the drag source and replaces the text.
 */
#include "modules/CoreGUI/Browsers/TCommentViewerBrowserForm.h"

#include "GUI/DrawingTools.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/PlaylistItemDrag.h"
#include "GUI/SkinCategory.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString kSkinSection = QStringLiteral("CommentViewerBrowser");

// Gives null both for a null source and for an object that is no list drag source, so callers test
// the result.
ISerializableListDragSource* DragSourceOf(QObject* iSource) {
  return dynamic_cast<ISerializableListDragSource*>(iSource);
}

}  // namespace

const TBrowserFormClass& TCommentViewerBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TCommentViewerBrowserForm, TBaseBrowserForm>(
      QStringLiteral("TCommentViewerBrowserForm"), {ClassIDAttribute(QStringLiteral("CommentViewerBrowser")),
                                                    ClassDescriptionAttribute(QStringLiteral("Comment Viewer"))});
  return info;
}

TCommentViewerBrowserForm::TCommentViewerBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  memComment = new QPlainTextEdit(this);
  memComment->setObjectName(QStringLiteral("memComment"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(16);
  memComment->setFont(font);
  memComment->setAcceptDrops(true);
  memComment->viewport()->setAcceptDrops(true);
  // In a scroll area the viewport, not the box around it, receives the drag events, so the filter
  // has to sit there.
  memComment->viewport()->installEventFilter(this);
  layout->addWidget(memComment);
}

void TCommentViewerBrowserForm::FormCreate() {
  TBaseBrowserForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // The box's own family and text colour go in as defaults. The size goes in as 0, because the
  // box's font is measured in pixels.
  TFontSettings font{memComment->font().family(), 0, 0, FromQColor(memComment->palette().color(QPalette::Text))};
  config.ReadFont(SkinCategory(), kSkinSection, QString(), font);
  QFont skinned = ToQFont(font);
  // A size still at 0 after the read means none was set; the 16 pixels from the constructor are
  // then put back.
  if (font.Size <= 0) skinned.setPixelSize(memComment->font().pixelSize());
  memComment->setFont(skinned);
  QPalette palette = memComment->palette();
  palette.setColor(QPalette::Text, ToQColor(font.Color));
  // The palette's present base colour is the default, so a skin without "BackgroundColor" leaves
  // the background as it was.
  palette.setColor(QPalette::Base, ToQColor(config.ReadColor(SkinCategory(), kSkinSection, QStringLiteral("BackgroundColor"),
                                                             FromQColor(palette.color(QPalette::Base)))));
  memComment->setPalette(palette);
}

bool TCommentViewerBrowserForm::AcceptsSource(QObject* iSource) {
  ISerializableListDragSource* source = DragSourceOf(iSource);
  return source && source->HasDragData(IPlaylist::IID);
}

void TCommentViewerBrowserForm::DropFrom(QObject* iSource) {
  // Checked again because DropFrom is public and can be called without a drag; past this line
  // DragSourceOf cannot give null.
  if (!AcceptsSource(iSource)) return;
  const Ref<IPlaylist> items = Supports<IPlaylist>(DragSourceOf(iSource)->GetDragData(IPlaylist::IID));
  // No list or an empty one keeps the text on show. An item without a comment, by contrast,
  // replaces it with whatever GetComment returns.
  if (!items || items->GetCount() == 0) return;
  if (const Ref<IPlaylistItem> first = Supports<IPlaylistItem>(items->GetListItem(0)))
    memComment->setPlainText(first->GetComment());
}

bool TCommentViewerBrowserForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  // Drags the pane refuses reach the comment box, which may take them itself.
  if (iWatched == memComment->viewport() &&
      HandlePlaylistItemDrag(
          *iEvent, AcceptsSource, [this](QObject* iSource) { DropFrom(iSource); }, rdPassOn))
    return true;
  return TBaseBrowserForm::eventFilter(iWatched, iEvent);
}
