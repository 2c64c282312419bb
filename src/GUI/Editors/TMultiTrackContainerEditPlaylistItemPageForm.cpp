/*
 * Shows the tracks of a multi-track container in a tree and opens the mix editor on them.
 * SupportsItem decides which items the page accepts; DoLoadItem then hands the container's
 * playlist to the tree, and DoReleaseItem takes it away again. The button does not go through the
 * tree: it asks the current Item() for the playlist itself.
 */
#include "GUI/Editors/TMultiTrackContainerEditPlaylistItemPageForm.h"

#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/Editors/TMultiPlaylistTreeView.h"
#include "GUI/MessageDialogs.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Classes/Base/Translate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const TFormClass& TMultiTrackContainerEditPlaylistItemPageForm::FormClassInfo() {
  // Built on the first call and kept, so the returned reference stays good for later callers.
  static const auto info =
      TFormClass::Declare<TMultiTrackContainerEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TMultiTrackContainerEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("MultiTrackContainer")),
           ClassDescriptionAttribute(QStringLiteral("Container Content")), ClassPriorityAttribute(1)});
  return info;
}

TMultiTrackContainerEditPlaylistItemPageForm::TMultiTrackContainerEditPlaylistItemPageForm(
    QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      fContainerContent(new TMultiPlaylistTreeView(this, QString(), iInstance)),
      btnMixEditor(new QPushButton(Translate("Mix Editor..."), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fContainerContent, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnMixEditor);
  layout->addLayout(buttons);
  // ShowingErrors returns a callable, which the trailing parentheses run at once.
  connect(btnMixEditor, &QPushButton::clicked, this, [this] { ShowingErrors([this] { MixEditorClick(); })(); });
}

bool TMultiTrackContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem,
                                                                const Ref<ISerializable>&) {
  return bool(Supports<IMultiTrackContainerPlaylistItem>(iItem));
}

void TMultiTrackContainerEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  // Counts on SupportsItem having accepted the item, since the result of the cast is used
  // unchecked.
  fContainerContent->SetList(Supports<IMultiTrackContainerPlaylistItem>(Item())->GetPlaylist());
}

void TMultiTrackContainerEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fContainerContent->SetList(nullptr);
}

void TMultiTrackContainerEditPlaylistItemPageForm::MixEditorClick() {
  const Ref<IMultiTrackContainerPlaylistItem> container = Supports<IMultiTrackContainerPlaylistItem>(Item());
  if (!container) return;
  TMixEditorForm editor(this, Instance());
  editor.SetMode(wemMultiPlaylist);
  editor.SetPlaylist(container->GetPlaylist());
  // Blocks until the editor is closed, so the form can live on the stack.
  editor.exec();
}
