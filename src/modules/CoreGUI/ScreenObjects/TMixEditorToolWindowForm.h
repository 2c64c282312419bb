#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

#include "Classes/Formats/TEnumSet.h"

class TMixEditorForm;

#define TREVALON_TMixEditorToolWindowOption(V)            \
  V(metwoFollowSelection, "Follow playlist selection") \
  V(metwoAutoZoom, "Automatically zoom to first mix point")
TREVALON_ENUM(TMixEditorToolWindowOption, "metwo", TREVALON_TMixEditorToolWindowOption)
using TMixEditorToolWindowOptions = TEnumSet<TMixEditorToolWindowOption>;

// The screen object "MixEditor": the embedded mix editor, which follows the selection of the
// playlist views ("FollowSelection", "AutoZoom", "ItemCount"): one selected item shows it and the
// items after it, up to the item count; several show exactly those.
class TMixEditorToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TMixEditorToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TMixEditorToolWindowForm() override;

  Ref<IConfigValues> GetConfig() override;
  // A missing option key reads as on; a missing "ItemCount" keeps the count.
  void SetConfig(const Ref<IConfigValues>& iConfig) override;
  void PlaylistItemsSelected(const Ref<IPlaylist>& iParent, const Ref<IPlaylist>& iSelection) override;

  TMixEditorToolWindowOptions Options() const { return fOptions; }
  void SetOptions(TMixEditorToolWindowOptions iValue) { fOptions = iValue; }
  int ItemCount() const { return fItemCount; }
  void SetItemCount(int iValue) { fItemCount = iValue; }

  TMixEditorForm* const fMixEditor;

private:
  TMixEditorToolWindowOptions fOptions = TMixEditorToolWindowOptions::AllValues();
  int fItemCount = 3;
};
