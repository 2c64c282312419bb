/*
 * Shows the playlist inside a container item and edits it in place: the tree works on the playlist
 * the item hands out, so the page adds no save step of its own. Loading an item gives that
 * playlist to the tree, and releasing the item empties the tree again. The load button fills a
 * separate playlist and copies it over only on success, while the mix editor works on the
 * selection or the whole content. Both handlers look up the container from the current item and do
 * nothing when there is none.
 */
#include "GUI/Editors/TContainerEditPlaylistItemPageForm.h"

#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/MessageDialogs.h"
#include "GUI/FormAttributes.h"
#include "GUI/PlaylistFileDialogs.h"
#include "GUI/TPngImageList.h"
#include "GUI/TProgressForm.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Positions in the form's image list, in the order of the PNGImageAttribute entries in
// FormClassInfo; the two must change together or the buttons get the wrong icons.
enum : int { kContainerIconLoad, kContainerIconMixEditor };

}  // namespace

const TFormClass& TContainerEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TContainerEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TContainerEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("Container")), ClassDescriptionAttribute(QStringLiteral("Content")),
       ClassPriorityAttribute(1), PNGImageAttribute(QStringLiteral("containerpage_load")),
       PNGImageAttribute(QStringLiteral("containerpage_mixeditor"))});
  return info;
}

// The header declares the toolbar ahead of its actions and members are built in that order, so
// tbContainer exists by the time the actions are added to it.
TContainerEditPlaylistItemPageForm::TContainerEditPlaylistItemPageForm(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      tbContainer(new QToolBar(this)),
      acLoad(tbContainer->addAction(GetImages().Icon(kContainerIconLoad), Translate("Load..."))),
      // The mix editor follows the load button after a separator.
      acMixEditor((tbContainer->addSeparator(),
                   tbContainer->addAction(GetImages().Icon(kContainerIconMixEditor), Translate("Mix Editor")))),
      fContainerContent(new TTextPlaylistTreeView(this, QStringLiteral("ContainerContentPlaylist"), iInstance)) {
  tbContainer->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A tool button drops the dots of its caption unless told otherwise.
  acLoad->setIconText(acLoad->text());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tbContainer);
  layout->addWidget(fContainerContent, 1);
  fContainerContent->SetPlaylistOptions(fContainerContent->PlaylistOptions() + TTextPlaylistTreeViewOptions{poEditItem});
  connect(acLoad, &QAction::triggered, this, [this] { LoadClick(); });
  connect(acMixEditor, &QAction::triggered, this, [this] { ShowingErrors([this] { MixEditorClick(); })(); });
}

bool TContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return Supports<IContainerLikePlaylistItem>(iItem) && !Supports<IRegionContainerPlaylistItem>(iItem);
}

void TContainerEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  // SupportsItem must have accepted the item, because the result of the cast is used without a
  // test.
  fContainerContent->SetList(Supports<IContainerLikePlaylistItem>(Item())->GetPlaylist());
  acMixEditor->setEnabled(!Supports<IHookContainerPlaylistItem>(Item()));
}

void TContainerEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fContainerContent->SetList(nullptr);
}

void TContainerEditPlaylistItemPageForm::LoadClick() {
  const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(Item());
  if (!container) return;
  Ref<IInterface> database;
  if (const Ref<IDatabaseList> databases = Instance()->GetDatabases())
    database = Ref<IInterface>(databases->FindByUniqueID(Item()->GetDatabase()));
  // The file is read into a playlist of its own, so leaving the dialog without a loaded file keeps
  // the item's content as it was.
  const Ref<IPlaylist> loaded = CreatePlaylist(Instance());
  if (!LoadPlaylistDialog(Instance(), loaded, Translate("Load Playlist Content"), database,
                          MakeRef<TProgressFormWrapper>(Instance(), true), false))
    return;
  const Ref<IPlaylist> content = container->GetPlaylist();
  TUpdateGuard guard(*content);
  content->Assign(loaded);
}

void TContainerEditPlaylistItemPageForm::MixEditorClick() {
  const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(Item());
  if (!container) return;
  Ref<IPlaylist> items = Supports<IPlaylist>(fContainerContent->GetSelection());
  // A selection that is empty or not a playlist falls back to the container's whole content.
  if (!items || items->GetCount() == 0) items = container->GetPlaylist();
  TMixEditorForm editor(this, Instance());
  editor.SetSetCustomizedFlag(true);
  editor.SetPlaylist(items);
  editor.exec();
}
