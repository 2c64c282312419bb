/*
 * Embeds a mix editor in a tool window and feeds it from the playlist selection. Each selection
 * change builds a new playlist and hands it to the editor, as long as following is switched on.
 * The options and the item count are read at that moment, so a change to them takes effect with
 * the next selection and does not alter what is shown now.
 */
#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowForm.h"

#include "GUI/Editors/TMixEditorForm.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TReadGuard.h"

#include <QVBoxLayout>

#include <algorithm>

const TFormClass& TMixEditorToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TMixEditorToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TMixEditorToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("MixEditor")), ClassDescriptionAttribute(QStringLiteral("Mix Editor"))});
  return info;
}

TMixEditorToolWindowForm::TMixEditorToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      fMixEditor(new TMixEditorForm(pnlMain, iInstance)) {
  // Qt::Widget makes the form an ordinary child of the panel instead of a window of its own.
  // Changing window flags hides a widget, hence the show() at the end.
  fMixEditor->setWindowFlags(Qt::Widget);
  fMixEditor->SetEmbeddedMode(true);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fMixEditor);
  fMixEditor->show();
}

// The editor goes first: it lets go of its items and preview while the window is whole.
TMixEditorToolWindowForm::~TMixEditorToolWindowForm() {
  delete fMixEditor;
}

void TMixEditorToolWindowForm::PlaylistItemsSelected(const Ref<IPlaylist>& iParent, const Ref<IPlaylist>& iSelection) {
  TBaseToolWindowForm::PlaylistItemsSelected(iParent, iSelection);
  if (!fOptions.Contains(metwoFollowSelection)) return;
  // A list of its own, which stays empty when nothing is selected or the item is no longer in its
  // parent; the editor then gets the empty list.
  const Ref<IPlaylist> items = CreatePlaylist(Instance());
  if (iSelection && iSelection->GetCount() == 1 && iParent) {
    // Held over the search and the copying, so the index and the count still fit the parent while
    // its items are read.
    const TReadGuard guard(*iParent);
    const int index = iParent->IndexOf(iSelection->GetItem(0));
    // With index 8, 10 items and an item count of 3 the bound is min(10, 11) = 10, so items 8 and
    // 9 are taken.
    if (index >= 0)
      for (int i = index; i < std::min(iParent->GetCount(), index + fItemCount); ++i) items->Add(iParent->GetItem(i));
  } else if (iSelection) {
    items->Assign(iSelection);
  }
  fMixEditor->SetPlaylist(items);
  if (fOptions.Contains(metwoAutoZoom)) fMixEditor->ZoomToFirstMixPoint();
}

Ref<IConfigValues> TMixEditorToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  TMixEditorToolWindowOptions::ToConfigValues(*values, fOptions);
  values->WriteInteger(QStringLiteral("ItemCount"), fItemCount);
  return values;
}

void TMixEditorToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  fOptions = TMixEditorToolWindowOptions::FromConfigValues(*iConfig, TMixEditorToolWindowOptions::AllValues());
  fItemCount = iConfig->ReadInteger(QStringLiteral("ItemCount"), fItemCount);
}
