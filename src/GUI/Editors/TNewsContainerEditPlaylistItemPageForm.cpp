/*
 * Connects a two-tab page to a news container item. Loading hands a clone of the stories to the
 * embedded playlist editor and each role's imaging item to its own box; saving assigns the edited
 * clone to the container's content and stores the item of each box. A change in an imaging box
 * saves the page at once, while story edits wait for a save. Releasing empties the editor and the
 * boxes.
 */
#include "GUI/Editors/TNewsContainerEditPlaylistItemPageForm.h"

#include "GUI/Editors/TPlaylistEditorForm.h"
#include "GUI/Editors/TPlaylistItemEdit.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Playlist/INewsContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fills the whole array in one go because fItemInfo is const and has to be complete in the
// initialiser list. The boxes start as children of the form and move to the imaging page when its
// grid layout takes them in.
std::array<TPlaylistItemEdit*, TNewsContainerEditPlaylistItemPageForm::kRoleCount> NewsImagingEdits(
    QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  std::array<TPlaylistItemEdit*, TNewsContainerEditPlaylistItemPageForm::kRoleCount> edits{};
  for (auto& edit : edits) edit = new TPlaylistItemEdit(iOwner, iInstance);
  return edits;
}

}  // namespace

const TFormClass& TNewsContainerEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TNewsContainerEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TNewsContainerEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("NewsContainer")), ClassDescriptionAttribute(QStringLiteral("News Container")),
           ClassPriorityAttribute(1)});
  return info;
}

// The tab widget is the parent of fContentEditor, and fEditor is read from fContentEditor, so the
// header must keep declaring the three in this order: C++ initialises members in declaration
// order.
TNewsContainerEditPlaylistItemPageForm::TNewsContainerEditPlaylistItemPageForm(QWidget* iOwner,
                                                                               const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      pcNews(new QTabWidget(this)),
      fContentEditor(TPlaylistEditorForm::Create(pcNews, iInstance, QStringLiteral("NewsContainerEdit"))),
      fEditor(fContentEditor->PlaylistView()),
      fItemInfo(NewsImagingEdits(this, iInstance)) {
  // The role loops cast 0 to 3 straight to the enum, so a role added there stops the build until
  // kRoleCount follows.
  static_assert(std::size(TEnumTraits<TNewsContainerItemRole>::kValues) == kRoleCount);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcNews);
  pcNews->addTab(fContentEditor, Translate("Content"));
  auto* imaging = new QWidget(pcNews);
  auto* grid = new QGridLayout(imaging);
  for (int role = 0; role < kRoleCount; ++role) {
    auto* label = new QLabel(TEnum<TNewsContainerItemRole>::ToCaption(TNewsContainerItemRole(role)) + u':', imaging);
    grid->addWidget(label, role, 0);
    grid->addWidget(fItemInfo[role], role, 1);
    fItemInfo[role]->setMinimumWidth(400);
    // The clone gets the change at once: a later Cancel of the dialog still discards it.
    fItemInfo[role]->OnItemChange = [this](TPlaylistItemEdit&) { SaveItem(); };
  }
  // The empty row 4 below the boxes in rows 0 to 3 takes the spare height.
  grid->setRowStretch(kRoleCount, 1);
  grid->setColumnStretch(1, 1);
  pcNews->addTab(imaging, Translate("Imaging"));
}

bool TNewsContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(Supports<INewsContainerPlaylistItem>(iItem));
}

void TNewsContainerEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  const Ref<INewsContainerPlaylistItem> news = Supports<INewsContainerPlaylistItem>(Item());
  // Editing works on a clone, so the container's own stories stay as they are until DoSaveItem
  // assigns the list back.
  fContentEditor->SetList(Supports<IPlaylist>(news->GetContent()->CloneList()));
  for (int role = 0; role < kRoleCount; ++role) fItemInfo[role]->SetItem(news->GetItem(TNewsContainerItemRole(role)));
}

void TNewsContainerEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  const Ref<INewsContainerPlaylistItem> news = Supports<INewsContainerPlaylistItem>(Item());
  if (!news) return;
  const Ref<IPlaylist> content = news->GetContent();
  if (fEditor->Playlist()) {
    TUpdateGuard guard(*content);
    // Refills the container's existing playlist instead of replacing it, so references to that
    // object stay valid.
    content->Assign(fEditor->Playlist());
  }
  for (int role = 0; role < kRoleCount; ++role) news->SetItem(TNewsContainerItemRole(role), fItemInfo[role]->Item());
}

void TNewsContainerEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fContentEditor->SetList(nullptr);
  for (TPlaylistItemEdit* edit : fItemInfo) edit->SetItem({});
}
