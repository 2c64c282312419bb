// The export menu of the item properties dialog: writing the clone to its file's tag, its
// metadata side file or its database, and reading it back from them.
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "GUI/Editors/ItemReread.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Runs the block with the preview player let go, so that nobody holds the file open, and brings a
// playing preview back at its position afterwards, also when the block raises.
class TPreviewPause {
public:
  TPreviewPause(const Ref<ISourceControl>& iControl, std::function<void()> iRelease,
                std::function<Ref<ISourceControl>()> iRecreate)
      : fRecreate(std::move(iRecreate)) {
    if (iControl) {
      const TSourceControlState state = iControl->GetState();
      fWasPlaying = state == scsPlaying;
      fCueable = iControl->IsCueable();
      if (fCueable) fPosition = iControl->GetPosition();
    }
    iRelease();
  }
  ~TPreviewPause() {
    if (!fWasPlaying) return;
    try {
      const Ref<ISourceControl> control = fRecreate();
      if (fCueable) control->SetPosition(fPosition);
      control->Play();
    } catch (const std::exception&) {
      // A preview that does not come back is no reason to hide the export's own outcome.
    }
  }
  TPreviewPause(const TPreviewPause&) = delete;
  TPreviewPause& operator=(const TPreviewPause&) = delete;

private:
  std::function<Ref<ISourceControl>()> fRecreate;
  bool fWasPlaying = false;
  bool fCueable = false;
  TTimeValue fPosition = 0;
};

}  // namespace

void TEditPlaylistItemForm::ShowDone() {
  btnExport->setText(Translate("Done"));
  timExportButton->start();
}

void TEditPlaylistItemForm::ExportToFileTag() {
  SavePages();
  {
    const TPreviewPause pause(
        fSourceControl, [this] { ReleaseSourceControl(); }, [this] { return GetSourceControl(); });
    CreateMetadataHandler(Instance(), fClonedItem->AsFile())->WriteCustomTag();
  }
  ShowDone();
}

void TEditPlaylistItemForm::ExportToTMD() {
  SavePages();
  fClonedItem->AsFile()->SaveTMD();
  ShowDone();
}

void TEditPlaylistItemForm::ExportToDatabase() {
  SavePages();
  if (!fDatabase) return;
  fDatabase->SavePlaylistItem(fClonedItem);
  ShowDone();
}

void TEditPlaylistItemForm::RereadFileTag() {
  RereadFileTagOf(Instance(), *fClonedItem);
  LoadPages();
}

void TEditPlaylistItemForm::RereadTMD() {
  RereadTMDOf(*fClonedItem);
  LoadPages();
}

void TEditPlaylistItemForm::RereadDatabase() {
  if (!fDatabase) return;
  fClonedItem->Assign(fDatabase->CreatePlaylistItem(fClonedItem->GetDatabaseID()));
  LoadPages();
}
