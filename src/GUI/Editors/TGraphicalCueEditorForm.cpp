/*
 * Couples a waveform display with the base cue editor. The display calls back into the form to
 * select markers, to read and set the position and to start playback, while SetItem and
 * ReleaseFile pass each change on to both sides. Zooming is reached by toolbar buttons and by
 * "EXECUTE" messages, which end in the same display methods. Because the callbacks hold a pointer
 * to the form, the destructor removes the display before the base is destroyed.
 */
#include "GUI/Editors/TGraphicalCueEditorForm.h"

#include "GUI/FormAttributes.h"
#include "GUI/TALButton.h"
#include "GUI/TWaveformDisplay.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QAbstractButton>

namespace {

// Icon indexes of the class, after the five of the base.
enum : int { kGraphicalIconZoomOutFull = 5, kGraphicalIconZoomOut, kGraphicalIconZoomIn, kGraphicalIconReload };

}  // namespace

// Passed to FromConfig in the constructor as the fallback.
TWaveformOptions DefaultCueEditorWaveformOptions() {
  return {woCurrentPositionLine, woCueData, woCueDataLabel,   woCueDataPosition, woFadeEnvelope,
          woVolumeEnvelope,      woTimeline, woScrollbar, woMouseNavigation};
}

const TFormClass& TGraphicalCueEditorForm::FormClassInfo() {
  // The order of the images must match the icon enum above: "cueeditor_zoomoutfull" is index 5 and
  // "cueeditor_reload" index 8. An image inserted between them shifts the icons of the buttons
  // that follow.
  static const auto info = TFormClass::Declare<TGraphicalCueEditorForm, TBaseCueEditorForm>(
      QStringLiteral("TGraphicalCueEditorForm"),
      {ClassIDAttribute(QStringLiteral("GraphicalCueEditor")),
       ClassDescriptionAttribute(QStringLiteral("Graphical cue editor")), ClassPriorityAttribute(1),
       PNGImageSizeAttribute(22), PNGImageAttribute(QStringLiteral("cueeditor_zoomoutfull")),
       PNGImageAttribute(QStringLiteral("cueeditor_zoomout")), PNGImageAttribute(QStringLiteral("cueeditor_zoomin")),
       PNGImageAttribute(QStringLiteral("cueeditor_reload"))});
  return info;
}

// The base is constructed first, so pnlTop, Instance() and the toolbar exist when the display and
// the buttons are created. The buttons are added in the order in which the header declares them.
TGraphicalCueEditorForm::TGraphicalCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseCueEditorForm(FormClassInfo(), iOwner, iInstance),
      fWaveformDisplay(new TWaveformDisplay(pnlTop, Instance())),
      btnZoomOutFull(AddToolbarButton(Translate("Zoom out full"), kGraphicalIconZoomOutFull)),
      btnZoomOut(AddToolbarButton(Translate("Zoom out"), kGraphicalIconZoomOut)),
      btnZoomIn(AddToolbarButton(Translate("Zoom in"), kGraphicalIconZoomIn)),
      btnReload(AddToolbarButton(Translate("Reload waveform"), kGraphicalIconReload)) {
  SetTopView(fWaveformDisplay);
  // These handlers capture this, so the display must not outlive the form.
  fWaveformDisplay->OnSelectCueMarker = [this](TCuePositionType iType) { SelectCueMarker(iType); };
  fWaveformDisplay->OnGetPosition = [this] { return GetPosition(); };
  fWaveformDisplay->OnSetPosition = [this](TTimeValue iPosition) { SetPosition(iPosition); };
  fWaveformDisplay->OnDblClick = [this] { btnPlayClick(); };
  IConfiguration& config = *Instance()->GetConfig();
  const QString section = QStringLiteral("CueEditor");
  fWaveformDisplay->SetOptions(TWaveformOptions::FromConfig(config, QStringLiteral("gui"), section,
                                                            DefaultCueEditorWaveformOptions(), QStringLiteral("Waveform")));
  // Takes the looks from the same category, section and key prefix as the options above.
  fWaveformDisplay->LoadSkin(config, QStringLiteral("gui"), {section}, QStringLiteral("Waveform"));
  connect(btnZoomOutFull, &QAbstractButton::clicked, this, [this] { fWaveformDisplay->ZoomOutFull(); });
  connect(btnZoomOut, &QAbstractButton::clicked, this, [this] { fWaveformDisplay->ZoomOut(-1); });
  connect(btnZoomIn, &QAbstractButton::clicked, this, [this] { fWaveformDisplay->ZoomIn(-1); });
  connect(btnReload, &QAbstractButton::clicked, this, [this] { fWaveformDisplay->ReloadWaveform(); });
}

TGraphicalCueEditorForm::~TGraphicalCueEditorForm() {
  // The display's events reach into this form: none may arrive while the base is torn down.
  fWaveformDisplay->SetItem({});
  // Deleting a child widget also takes it out of its parent, so Qt does not delete it a second
  // time when the base goes.
  delete fWaveformDisplay;
}

void TGraphicalCueEditorForm::SetItem(const Ref<IPlaylistItem>& iItem) {
  // The base gets the item first, so that the display's position callbacks meet a form that
  // already has the new item.
  TBaseCueEditorForm::SetItem(iItem);
  fWaveformDisplay->SetItem(iItem);
}

void TGraphicalCueEditorForm::ReleaseFile() {
  TBaseCueEditorForm::ReleaseFile();
  // The display has a peak analyzer of its own, which the base does not release.
  fWaveformDisplay->ReleasePeakAnalyzer();
}

void TGraphicalCueEditorForm::UpdatePlaybackButtons() {
  TBaseCueEditorForm::UpdatePlaybackButtons();
  // Repaints the four buttons added by this class; the false is the same for each, so none depends
  // on the playback state.
  for (TALGraphicButton* button : {btnZoomOutFull, btnZoomOut, btnZoomIn, btnReload}) PaintToolbarButton(*button, false);
}

void TGraphicalCueEditorForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseCueEditorForm::DoProcessMessage(iMessage);
  // The base has already seen the message. The count is tested before GetData(0), so an "EXECUTE"
  // without data is ignored here.
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() == 0) return;
  const QString command = iMessage->GetData(0).toString();
  // The command must match exactly, including case; other commands fall through without effect.
  if (command == QLatin1String("CUEEDITOR ZOOM IN"))
    fWaveformDisplay->ZoomIn(-1);
  else if (command == QLatin1String("CUEEDITOR ZOOM OUT"))
    fWaveformDisplay->ZoomOut(-1);
  else if (command == QLatin1String("CUEEDITOR ZOOM OUT FULL"))
    fWaveformDisplay->ZoomOutFull();
}
