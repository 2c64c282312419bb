#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include <array>

class QTabWidget;
class TPlaylistEditorForm;
class TPlaylistItemEdit;
class TTextPlaylistTreeView;

// The "News Container" tab: the stories on "Content" (edited on a copy that is written into the
// dialog's clone on save) and the four imaging items (opener, music bed, bumper, closer) on
// "Imaging", each written into the clone as soon as it changes.
class TNewsContainerEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static constexpr int kRoleCount = 4;

  static const TFormClass& FormClassInfo();

  TNewsContainerEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;

  QTabWidget* const pcNews;
  // The stories' page and its view.
  TPlaylistEditorForm* const fContentEditor;
  TTextPlaylistTreeView* const fEditor;
  // One box per TNewsContainerItemRole, in its order.
  const std::array<TPlaylistItemEdit*, kRoleCount> fItemInfo;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  void DoReleaseItem() override;
};
