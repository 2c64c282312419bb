// The option menus of a playlist player's context menu: the player's options, the panel's GUI,
// progress bar, waveform and level meter options, and the item types the player loads by itself.
// Changes last as long as the panel; none is written to the configuration.
#include "modules/Playout/GUI/TOrdinaryPlayerForm.h"

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/SwitchedSet.h"
#include "GUI/EnumOptionMenu.h"

#include <QAction>
#include <QMenu>

// Each handler reads the set in force at the moment of the click, changes one value in it and
// hands the whole set back, so changes made elsewhere since the menu was built survive. The check
// marks are not set here but each time the menu opens.
void TOrdinaryPlayerForm::CreateOptionMenus() {
  // The base menu reads "PFL", "-", "-", "Properties": the option menus go around the second
  // separator.
  const QList<QAction*> base = mnuPopup->actions();
  // The positions refer to the list taken before anything is inserted; the base menu must hold at
  // least four actions by now.
  QAction* secondSeparator = base.at(2);
  QAction* properties = base.at(3);
  miPlayerControlOptions = InsertOptionMenu<TPlayerControlOption>(
      *mnuPopup, secondSeparator, Translate("Options"), TPlayerControlOptions::AllValues(),
      [this](TPlayerControlOption iValue, bool iOn) {
        // These options belong to the player control and not to the panel, so they are read and
        // written there.
        PlayerControl().SetOptions(WithValue(PlayerControl().GetOptions(), iValue, iOn));
        UpdateDisplay();
      });
  // poDragging is not offered as a choice, but the handler works on the full fOptions, so its
  // present state is kept.
  miPlayerOptions = InsertOptionMenu<TPlayerOption>(
      *mnuPopup, secondSeparator, Translate("GUI Options"), TPlayerOptions::AllValues() - TPlayerOptions{poDragging},
      [this](TPlayerOption iValue, bool iOn) {
        SetOptions(WithValue(fOptions, iValue, iOn));
        UpdateDisplay();
        NotifyAppearanceChanged();
      });
  miProgressBarOptions = InsertOptionMenu<TProgressBarOption>(
      *mnuPopup, secondSeparator, Translate("Progress Bar"),
      TProgressBarOptions::AllValues() - TProgressBarOptions{pboAutoHide},
      [this](TProgressBarOption iValue, bool iOn) { SetProgressBarOptions(WithValue(fProgressBarOptions, iValue, iOn)); });
  miWaveformOptions = InsertOptionMenu<TWaveformOption>(
      *mnuPopup, secondSeparator, Translate("Waveform"),
      TWaveformOptions::AllValues() - TWaveformOptions{woCueDataTest, woTitles},
      [this](TWaveformOption iValue, bool iOn) { SetWaveformOptions(WithValue(fWaveformOptions, iValue, iOn)); });
  miPeakmeterOptions = InsertOptionMenu<TPeakmeterOption>(
      *mnuPopup, secondSeparator, Translate("Peakmeter"), TPeakmeterOptions::AllValues(),
      [this](TPeakmeterOption iValue, bool iOn) { SetPeakmeterOptions(WithValue(PeakmeterOptions(), iValue, iOn)); });
  miItemTypes = InsertOptionMenu<TPlaylistItemType>(
      *mnuPopup, properties, Translate("Item Types"), TPlaylistItemTypes::AllValues(),
      [this](TPlaylistItemType iValue, bool iOn) {
        if (fPlaylistPlayer)
          fPlaylistPlayer->SetAutoLoadItemTypes(WithValue(fPlaylistPlayer->GetAutoLoadItemTypes(), iValue, iOn));
      });
  // Leaves the order PFL, separator, five option menus, separator, Item Types, separator,
  // Properties.
  mnuPopup->insertSeparator(properties);
  connect(mnuPopup, &QMenu::aboutToShow, this, [this] { OptionMenusPopup(); });
}

// The marks are taken afresh at each opening because text commands can change the same options
// while the menu is closed.
void TOrdinaryPlayerForm::OptionMenusPopup() {
  CheckOptionMenu(*miPlayerControlOptions, PlayerControl().GetOptions());
  CheckOptionMenu(*miPlayerOptions, fOptions);
  CheckOptionMenu(*miProgressBarOptions, fProgressBarOptions);
  CheckOptionMenu(*miWaveformOptions, fWaveformOptions);
  CheckOptionMenu(*miPeakmeterOptions, PeakmeterOptions());
  if (fPlaylistPlayer) CheckOptionMenu(*miItemTypes, fPlaylistPlayer->GetAutoLoadItemTypes());
  // The feature governs three menus and, together with an existing waveform display, the waveform
  // menu; the visibility of Peakmeter and Item Types does not depend on it.
  const bool runtime = Instance()->GetFeatures().Contains(mfRuntimePlayerOptions);
  for (QMenu* menu : {miPlayerControlOptions, miPlayerOptions, miProgressBarOptions})
    menu->menuAction()->setVisible(runtime);
  miWaveformOptions->menuAction()->setVisible(runtime && WaveformDisplay());
}
