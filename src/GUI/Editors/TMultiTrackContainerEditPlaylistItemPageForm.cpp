#include "GUI/Editors/TMultiTrackContainerEditPlaylistItemPageForm.h"

#include "GUI/Editors/TMultiPlaylistTreeView.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Classes/Base/Translate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const TFormClass& TMultiTrackContainerEditPlaylistItemPageForm::FormClassInfo() {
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
  // No mix editor is installed in this program.
  btnMixEditor->setVisible(false);
}

bool TMultiTrackContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem,
                                                                const Ref<ISerializable>&) {
  return bool(Supports<IMultiTrackContainerPlaylistItem>(iItem));
}

void TMultiTrackContainerEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  fContainerContent->SetList(Supports<IMultiTrackContainerPlaylistItem>(Item())->GetPlaylist());
}

void TMultiTrackContainerEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fContainerContent->SetList(nullptr);
}
