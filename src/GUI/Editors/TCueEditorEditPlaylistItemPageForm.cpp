/*
 * Hosts a cue editor inside a tab and passes the page's life cycle on to it: loading or releasing
 * an item, closing the file and changing the player each run the base method first and then tell
 * the editor. The editor asks for a player through a callback, which has the dialog create one
 * when the page holds none. Without a registered editor the page stays empty and these methods do
 * only the base part.
 */
#include "GUI/Editors/TCueEditorEditPlaylistItemPageForm.h"

#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TBaseCueEditorForm.h"

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"

#include <QVBoxLayout>

const TFormClass& TCueEditorEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TCueEditorEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
      QStringLiteral("TCueEditorEditPlaylistItemPageForm"),
      {ClassIDAttribute(QStringLiteral("CueEditor")), ClassDescriptionAttribute(QStringLiteral("Cue Editor")),
       ClassPriorityAttribute(100)});
  return info;
}

TCueEditorEditPlaylistItemPageForm::TCueEditorEditPlaylistItemPageForm(QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The registered object serves only as a factory here; the editor on the tab is the form it
  // creates.
  const Ref<ICueEditor> editorClass = Supports<ICueEditor>(GetBestCueEditor(Instance(), ICueEditor::IID));
  if (!editorClass) return;
  fCueEditor = editorClass->CreateCueEditor(this, Instance());
  // A part of the tab, not a window of its own.
  fCueEditor->setWindowFlags(Qt::Widget);
  fCueEditor->setAutoFillBackground(false);
  layout->addWidget(fCueEditor);
  fCueEditor->OnGetPFLSourceControl = [this] { return GetPFLSourceControl(); };
  fCueEditor->show();
}

// Deleted by hand so that the editor goes while this page's members still exist. Left to the
// QWidget destructor it would outlive them, with its callback still pointing at this page.
TCueEditorEditPlaylistItemPageForm::~TCueEditorEditPlaylistItemPageForm() {
  delete fCueEditor;
}

bool TCueEditorEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return iItem && iItem->IsCueable();
}

Ref<ISourceControl> TCueEditorEditPlaylistItemPageForm::GetPFLSourceControl() {
  if (!SourceControl()) {
    if (!OnWantSourceControl) throw Exception(Translate("WantSourceControl not set"));
    // The dialog hands its new player to every page through SetSourceControl.
    OnWantSourceControl();
  }
  // Read again after the request, since the player arrives through SetSourceControl; the result is
  // empty if none was handed over.
  return SourceControl();
}

void TCueEditorEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  if (fCueEditor) fCueEditor->SetItem(Item());
}

void TCueEditorEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  if (fCueEditor) fCueEditor->SetItem({});
}

void TCueEditorEditPlaylistItemPageForm::ReleaseFile() {
  TBaseEditPlaylistItemPageForm::ReleaseFile();
  if (fCueEditor) fCueEditor->ReleaseFile();
}

void TCueEditorEditPlaylistItemPageForm::SetSourceControl(const Ref<ISourceControl>& iValue) {
  TBaseEditPlaylistItemPageForm::SetSourceControl(iValue);
  if (fCueEditor) fCueEditor->SetSourceControl(iValue);
}
