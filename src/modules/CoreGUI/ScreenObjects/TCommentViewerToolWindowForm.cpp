/*
 * Implements a text box window whose content comes from typing, from a text command or from a
 * playlist item dropped on it. The setters change the box and, for font and background, a field
 * that GetConfig later writes; the alignment is read from the box's document. Drags reach the
 * window through an event filter on the box's viewport, which leads to AcceptsDrag and DropFrom.
 * The free functions at the top also style the preview in the configuration dialog.
 */
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"
#include "modules/CoreGUI/ScreenObjects/TextCommands.h"

#include "GUI/DrawingTools.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/PlaylistItemDrag.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Formats/IConfigValues.h"

#include <QTextEdit>
#include <QVBoxLayout>

// Base is the palette role a text edit paints behind its text; Window would not colour that area.
void ApplyCommentBackground(QTextEdit& ioBox, TColor iColor) {
  QPalette colors = ioBox.palette();
  colors.setColor(QPalette::Base, ToQColor(iColor));
  ioBox.setPalette(colors);
}

// The option is fetched, changed and set back as a whole, so its other settings, such as wrapping,
// survive.
void ApplyCommentAlignment(QTextEdit& ioBox, Qt::Alignment iAlignment) {
  QTextOption option = ioBox.document()->defaultTextOption();
  option.setAlignment(iAlignment);
  ioBox.document()->setDefaultTextOption(option);
}

// The mask drops vertical flags, so AlignRight with AlignTop comes back as plain AlignRight and
// can be compared or stored.
Qt::Alignment CommentAlignmentOf(const QTextEdit& iBox) {
  return iBox.document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
}

const TFormClass& TCommentViewerToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TCommentViewerToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TCommentViewerToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("CommentViewer")), ClassDescriptionAttribute(QStringLiteral("Comment Viewer"))});
  return info;
}

TCommentViewerToolWindowForm::TCommentViewerToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance), memComment(new QTextEdit(pnlMain)) {
  memComment->setObjectName(QStringLiteral("memComment"));
  memComment->setAcceptRichText(false);
  // With the bar always there, the text keeps its line width when it grows past the box's height.
  memComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memComment);
  // These calls give fFont and fBackgroundColor their first values, which SetConfig later uses as
  // fallbacks. They need memComment, which the initialiser list has already created.
  SetCommentFont({QStringLiteral("Arial"), 8, 0, clWindowText});
  SetBackgroundColor(clWindow);
  SetCommentAlignment(Qt::AlignLeft);
  // The box takes drags of the program's views in place of its own text drops.
  memComment->viewport()->installEventFilter(this);
}

void TCommentViewerToolWindowForm::SetCommentFont(const TFontSettings& iFont) {
  fFont = iFont;
  ApplyPixelFont(*memComment, iFont, QPalette::Text);
}

void TCommentViewerToolWindowForm::SetBackgroundColor(TColor iColor) {
  fBackgroundColor = iColor;
  ApplyCommentBackground(*memComment, iColor);
}

Qt::Alignment TCommentViewerToolWindowForm::CommentAlignment() const {
  return CommentAlignmentOf(*memComment);
}

void TCommentViewerToolWindowForm::SetCommentAlignment(Qt::Alignment iAlignment) {
  ApplyCommentAlignment(*memComment, iAlignment);
}

Ref<IConfigValues> TCommentViewerToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteFont({}, fFont);
  values->WriteColor(QStringLiteral("BackgroundColor"), fBackgroundColor);
  values->WriteString(QStringLiteral("Alignment"), AlignmentToString(CommentAlignment()));
  return values;
}

// Current values serve as defaults, so a setting absent from the configuration stays as it is. The
// font is read into a copy and passed through SetCommentFont, which updates the box along with the
// field.
void TCommentViewerToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  TFontSettings font = fFont;
  iConfig->ReadFont({}, font);
  SetCommentFont(font);
  SetBackgroundColor(iConfig->ReadColor(QStringLiteral("BackgroundColor"), fBackgroundColor));
  SetCommentAlignment(StringToAlignment(iConfig->ReadString(QStringLiteral("Alignment")), CommentAlignment()));
}

// The base class sees each command first; here only tcText has an effect, and its argument
// replaces the whole text.
void TCommentViewerToolWindowForm::DoExecuteCommand(const QString& iCommand) {
  TBaseToolWindowForm::DoExecuteCommand(iCommand);
  const std::optional<TTextCommandMatch> match = MatchTextCommand(iCommand);
  if (match && match->Command == tcText) memComment->setPlainText(match->Argument);
}

// Static, so it can be handed to HandlePlaylistItemDrag as a plain function. A null or foreign
// source fails the cast and is refused.
bool TCommentViewerToolWindowForm::AcceptsDrag(QObject* iSource) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iSource);
  return source && source->HasDragData(IPlaylist::IID);
}

// The check comes first because the cast below is dereferenced without a test of its own. An empty
// list leaves the shown text alone.
void TCommentViewerToolWindowForm::DropFrom(QObject* iSource) {
  if (!AcceptsDrag(iSource)) return;
  const Ref<IPlaylist> items =
      Supports<IPlaylist>(dynamic_cast<ISerializableListDragSource*>(iSource)->GetDragData(IPlaylist::IID));
  if (items && items->GetCount() > 0) memComment->setPlainText(items->GetItem(0)->GetComment());
}

// Scroll areas get their drag events on the viewport, hence the comparison with it. Returning true
// keeps a handled event from the text box, which would otherwise insert the dropped text itself.
bool TCommentViewerToolWindowForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == memComment->viewport() &&
      HandlePlaylistItemDrag(
          *iEvent, AcceptsDrag, [this](QObject* iSource) { DropFrom(iSource); }, rdIgnore))
    return true;
  return TBaseToolWindowForm::eventFilter(iWatched, iEvent);
}
