/*
 * Edits the playlist of an external template item in an embedded playlist editor. The editor works
 * on fItems, a private playlist: DoLoad fills it with a clone of the item's list and DoSave writes
 * a clone back, so the item's playlist does not change until the dialog saves.
 */
#include "DB/GUI/TExternalDBTemplateItemConfigForm.h"

#include "DB/IDBTemplateItemKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Editors/TPlaylistEditorForm.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TExternalDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TExternalDBTemplateItemConfigForm, TBaseDBTemplateItemConfigForm>(
          QStringLiteral("TExternalDBTemplateItemConfigForm"), {SupportsObjectAttribute<IExternalDBTemplateItem>()});
  return info;
}

TExternalDBTemplateItemConfigForm::TExternalDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      gbItems(new QGroupBox(Translate("Items"), this)),
      fItems(CreatePlaylist(iInstance)) {
  // No caption of its own: the dialog is named after the position's kind.
  setWindowTitle({});
  resize(720, 600);
  fPlaylistEditor = TPlaylistEditorForm::Create(gbItems, iInstance, QStringLiteral("ExternalDBTemplateItemEdit"));
  (new QVBoxLayout(gbItems))->addWidget(fPlaylistEditor);
  // Given to the editor once; DoLoad must therefore refill this same object and not put another in
  // its place.
  fPlaylistEditor->SetList(fItems);
  AddGeneralGroup(gbItems);
}

TExternalDBTemplateItemConfigForm::~TExternalDBTemplateItemConfigForm() {
  // Left to its parent gbItems, the editor would be deleted only by the QWidget destructor, after
  // fItems has been released; here it goes first.
  delete fPlaylistEditor;
}

void TExternalDBTemplateItemConfigForm::DoLoad() {
  TBaseDBTemplateItemConfigForm::DoLoad();
  TUpdateGuard guard(*fItems);
  fItems->Assign(Supports<IExternalDBTemplateItem>(Object())->GetItems()->CloneList());
}

void TExternalDBTemplateItemConfigForm::DoSave() {
  TBaseDBTemplateItemConfigForm::DoSave();
  const Ref<IPlaylist> items = Supports<IExternalDBTemplateItem>(Object())->GetItems();
  TUpdateGuard guard(*items);
  // Cloned again, so that the item does not take over the list the editor is still working on.
  items->Assign(fItems->CloneList());
}
