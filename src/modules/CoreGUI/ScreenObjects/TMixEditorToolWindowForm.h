#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

#include "Classes/Formats/TEnumSet.h"

class QLabel;

#define TREVALON_TMixEditorToolWindowOption(V)            \
  V(metwoFollowSelection, "Follow playlist selection") \
  V(metwoAutoZoom, "Automatically zoom to first mix point")
TREVALON_ENUM(TMixEditorToolWindowOption, "metwo", TREVALON_TMixEditorToolWindowOption)
using TMixEditorToolWindowOptions = TEnumSet<TMixEditorToolWindowOption>;

// The screen object "MixEditor": the place of the embedded mix editor, which follows the
// selection of the playlist views ("FollowSelection", "AutoZoom", "ItemCount"). This version has
// no mix editor: the window says "Mix editor not available." and ignores selections; its settings
// are kept and edited all the same.
class TMixEditorToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TMixEditorToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  Ref<IConfigValues> GetConfig() override;
  // A missing option key reads as on; a missing "ItemCount" keeps the count.
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  TMixEditorToolWindowOptions Options() const { return fOptions; }
  void SetOptions(TMixEditorToolWindowOptions iValue) { fOptions = iValue; }
  int ItemCount() const { return fItemCount; }
  void SetItemCount(int iValue) { fItemCount = iValue; }

  QLabel* const lblNotAvailable;

private:
  TMixEditorToolWindowOptions fOptions = TMixEditorToolWindowOptions::AllValues();
  int fItemCount = 3;
};
