/*
 * Moves settings between the playlist and player sheets and the records in memory, and writes the
 * records out on save. When a sheet is shown, the tree's current node picks the record, the
 * matching current-config pointer is set to it and the controls are filled; later edits go
 * straight back through that pointer. fLoadingSheet is set during a fill so that the signals it
 * causes are not taken for edits. Saving reads the records rather than the sheets, so edits to
 * playlists and players shown earlier are included.
 */
#include "GUI/Config/TConfigForm.h"

#include "GUI/Config/TBaseConfigPageForm.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/TColorBox.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// The position among its siblings of the current node (or of its parent).
int SiblingIndex(const QTreeWidgetItem* iNode) {
  // Null and top-level nodes both give -1, which the callers reject; the third child of a node
  // gives 2. The cast only suits indexOfChild's parameter, the node is not changed.
  const QTreeWidgetItem* parent = iNode ? iNode->parent() : nullptr;
  return parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(iNode)) : -1;
}

// The item data must hold the command as an int for findData to match. A command that is not
// listed gives index -1, which leaves the box without a selection.
void SelectCommand(QComboBox& ioCombo, TPlayerCommand iCommand) {
  ioCombo.setCurrentIndex(ioCombo.findData(static_cast<int>(iCommand)));
}

}  // namespace

void TConfigForm::tsPlaylistShow() {
  const int playlist = SiblingIndex(tvMenu->currentItem());
  // On a node that is no playlist position, the sheet and the current record stay as they were.
  if (playlist < 0 || playlist >= kMaxConfigPlaylists) return;
  fCurrentPlaylistConfig = &fPlaylistConfig[playlist];
  // A reference to the live record, not a copy: an edit handler running during the fill could
  // overwrite fields that have not been shown yet.
  const TPlaylistConfig& settings = *fCurrentPlaylistConfig;
  // Must be set before the first control changes. List handlers read a whole list at once, so one
  // running in mid-fill could store a half-filled set.
  fLoadingSheet = true;
  udPlayerCount->setValue(settings.PlayerCount);
  TGUIEnumSet<TPlaybackControlOptions>::ToCheckListBox(*clbPlaybackControlOptions, settings.ControlOptions);
  TGUIEnumSet<TPlaylistGUIOptions>::ToCheckListBox(*clbPlaylistGUIOptions, settings.GUIOptions);
  TGUIEnumSet<TControlBarOptions>::ToCheckListBox(*clbControlBarOptions, settings.ControlBarOptions);
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(
      *clbPlaylistProgressBarOptions, settings.ProgressBarOptions, ConfigProgressBarFilter());
  udPlaylistMaxHistoryCount->setValue(settings.MaxHistoryCount);
  udPlaylistPrebufferCount->setValue(settings.PrebufferCount);
  cbPlaylistTimeFormatDuration->setCurrentText(settings.TimeFormatDuration);
  cbPlaylistTimeFormatRamp->setCurrentText(settings.TimeFormatRamp);
  cbPlaylistTimeFormatRampOverlay->setCurrentText(settings.TimeFormatRampOverlay);
  cbPlaylistTimeFormatEOFWarningOverlay->setCurrentText(settings.TimeFormatEOFWarningOverlay);
  memPlaylistAutoCommentFormat->setPlainText(settings.AutoCommentFormat);
  memPlaylistAttributeColumns->setPlainText(settings.AttributeColumns->GetText());
  // From here on, changes count as user edits again. The early return above comes before the flag
  // is set, so it cannot leave it on.
  fLoadingSheet = false;
}

void TConfigForm::tsPlayerShow() {
  QTreeWidgetItem* node = tvMenu->currentItem();
  const int player = SiblingIndex(node);
  // The node's own position gives the player and its parent's position the playlist: the second
  // player under the first playlist is fPlayerConfig[0][1]. A missing parent gives -1 and ends in
  // the return below.
  const int playlist = node ? SiblingIndex(node->parent()) : -1;
  if (player < 0 || playlist < 0 || player >= kMaxConfigPlayers || playlist >= kMaxConfigPlaylists) return;
  fCurrentPlayerConfig = &fPlayerConfig[playlist][player];
  const TPlayerConfig& settings = *fCurrentPlayerConfig;
  fLoadingSheet = true;
  edPlayerName->setText(settings.Name);
  cbPlayerColor->SetSelected(settings.Color);
  // Uses the enum value as the row number, so the box must list the modes in enum order; the edit
  // handler casts the row back the same way.
  cbPlayerDisplayMode->setCurrentIndex(static_cast<int>(settings.DisplayMode));
  udPlayerEOFWarning->setValue(settings.EOFWarning);
  // Selected by item data rather than by row, so the order of the commands in the box is free. An
  // unlisted command stays in the record until the user picks another.
  SelectCommand(*cbPlayerClickCommand, settings.ClickCommand);
  udPlayerFadeDuration->setValue(settings.FadeDuration);
  cbPlayerTimeFormatRemain->setCurrentText(settings.TimeFormatRemain);
  cbPlayerTimeFormatElapsed->setCurrentText(settings.TimeFormatElapsed);
  cbPlayerTimeFormatRamp->setCurrentText(settings.TimeFormatRamp);
  TGUIEnumSet<TPlayerControlOptions>::ToCheckListBox(*clbPlayerControlOptions, settings.ControlOptions);
  TGUIEnumSet<TPlayerOptions>::ToCheckListBoxFiltered(*clbPlayerOptions, settings.GUIOptions,
                                                      ConfigPlayerOptionsFilter());
  TGUIEnumSet<TPlayerButtons>::ToCheckListBox(*clbPlayerButtons, settings.Buttons);
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(
      *clbPlayerProgressBarOptions, settings.ProgressBarOptions, ConfigProgressBarFilter());
  TGUIEnumSet<TWaveformOptions>::ToCheckListBoxFiltered(*clbPlayerWaveformOptions, settings.WaveformOptions,
                                                        ConfigWaveformFilter());
  TGUIEnumSet<TPeakmeterOptions>::ToCheckListBox(*clbPlayerPeakmeterOptions, settings.PeakmeterOptions);
  TGUIEnumSet<TPlaylistItemTypes>::ToCheckListBox(*clbPlayerItemTypes, settings.AutoLoadItemTypes);
  fLoadingSheet = false;
}

// Call once, after the controls exist: a second call would connect each handler again.
void TConfigForm::ConnectEditHandlers() {
  connect(udPlaylistCount, &QSpinBox::valueChanged, this, [this] {
    if (!fLoadingSheet) PlaylistCountChanged();
  });
  ConnectPlaylistHandlers();
  ConnectPlayerHandlers();
}

// The connections are made once and serve every playlist, because the handlers look up the current
// record when a signal arrives, not when they are connected.
void TConfigForm::ConnectPlaylistHandlers() {
  // Each edit copies its value into the playlist shown, unless the sheet is being filled.
  const auto onEdit = [this](auto iControl, auto iSignal, auto iCopy) {
    // iCopy is captured by value because the parameter is gone once onEdit returns. The slot takes
    // no arguments, which Qt allows for signals that carry some, so one helper fits spin boxes,
    // combo boxes, editors and lists.
    connect(iControl, iSignal, this, [this, iCopy] {
      if (!fLoadingSheet && fCurrentPlaylistConfig) iCopy(*fCurrentPlaylistConfig);
    });
  };
  // Handed to PlayerCountChanged instead of being copied by onEdit, but still ignored while the
  // sheet is being filled.
  connect(udPlayerCount, &QSpinBox::valueChanged, this, [this] {
    if (!fLoadingSheet) PlayerCountChanged();
  });
  onEdit(udPlaylistMaxHistoryCount, &QSpinBox::valueChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.MaxHistoryCount = udPlaylistMaxHistoryCount->value();
  });
  onEdit(udPlaylistPrebufferCount, &QSpinBox::valueChanged,
         [this](TPlaylistConfig& ioConfig) { ioConfig.PrebufferCount = udPlaylistPrebufferCount->value(); });
  // currentTextChanged also reports text typed into an editable box, which an index signal would
  // miss.
  onEdit(cbPlaylistTimeFormatDuration, &QComboBox::currentTextChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.TimeFormatDuration = cbPlaylistTimeFormatDuration->currentText();
  });
  onEdit(cbPlaylistTimeFormatRamp, &QComboBox::currentTextChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.TimeFormatRamp = cbPlaylistTimeFormatRamp->currentText();
  });
  onEdit(cbPlaylistTimeFormatRampOverlay, &QComboBox::currentTextChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.TimeFormatRampOverlay = cbPlaylistTimeFormatRampOverlay->currentText();
  });
  onEdit(cbPlaylistTimeFormatEOFWarningOverlay, &QComboBox::currentTextChanged,
         [this](TPlaylistConfig& ioConfig) {
           ioConfig.TimeFormatEOFWarningOverlay = cbPlaylistTimeFormatEOFWarningOverlay->currentText();
         });
  onEdit(memPlaylistAutoCommentFormat, &QPlainTextEdit::textChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.AutoCommentFormat = memPlaylistAutoCommentFormat->toPlainText();
  });
  // Refills the string list the record already holds instead of replacing it.
  onEdit(memPlaylistAttributeColumns, &QPlainTextEdit::textChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.AttributeColumns->SetText(memPlaylistAttributeColumns->toPlainText());
  });
  // The signal concerns one item, but the whole set is read again from the list, so the record
  // does not depend on earlier signals.
  onEdit(clbPlaybackControlOptions, &QListWidget::itemChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.ControlOptions =
        TGUIEnumSet<TPlaybackControlOptions>::FromCheckListBox(*clbPlaybackControlOptions);
  });
  onEdit(clbPlaylistGUIOptions, &QListWidget::itemChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.GUIOptions = TGUIEnumSet<TPlaylistGUIOptions>::FromCheckListBox(*clbPlaylistGUIOptions);
  });
  onEdit(clbControlBarOptions, &QListWidget::itemChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.ControlBarOptions = TGUIEnumSet<TControlBarOptions>::FromCheckListBox(*clbControlBarOptions);
  });
  // The filter must be the one tsPlaylistShow filled the list with, so that rows and options still
  // correspond.
  onEdit(clbPlaylistProgressBarOptions, &QListWidget::itemChanged, [this](TPlaylistConfig& ioConfig) {
    ioConfig.ProgressBarOptions = TGUIEnumSet<TProgressBarOptions>::FromCheckListBoxFiltered(
        *clbPlaylistProgressBarOptions, ConfigProgressBarFilter());
  });
}

void TConfigForm::ConnectPlayerHandlers() {
  // Each edit copies its value into the player shown; nothing happens before a player was shown.
  const auto onEdit = [this](auto iControl, auto iSignal, auto iCopy) {
    connect(iControl, iSignal, this, [this, iCopy] {
      if (!fLoadingSheet && fCurrentPlayerConfig) iCopy(*fCurrentPlayerConfig);
    });
  };
  onEdit(edPlayerName, &QLineEdit::textChanged,
         [this](TPlayerConfig& ioConfig) { ioConfig.Name = edPlayerName->text(); });
  // TColorBox reports a pick through the QComboBox signal; the colour itself comes from
  // Selected(), not from the index.
  onEdit(cbPlayerColor, &QComboBox::currentIndexChanged,
         [this](TPlayerConfig& ioConfig) { ioConfig.Color = cbPlayerColor->Selected(); });
  onEdit(cbPlayerDisplayMode, &QComboBox::currentIndexChanged, [this](TPlayerConfig& ioConfig) {
    // Without a selection the index is -1; max turns it into 0, so the record gets the mode with
    // value 0 and not an invalid one.
    ioConfig.DisplayMode = static_cast<TPlayerDisplayMode>(std::max(0, cbPlayerDisplayMode->currentIndex()));
  });
  onEdit(udPlayerEOFWarning, &QSpinBox::valueChanged,
         [this](TPlayerConfig& ioConfig) { ioConfig.EOFWarning = udPlayerEOFWarning->value(); });
  onEdit(cbPlayerClickCommand, &QComboBox::currentIndexChanged, [this](TPlayerConfig& ioConfig) {
    // Reads back the int that SelectCommand searches for. With no current item, toInt() gives 0.
    ioConfig.ClickCommand = static_cast<TPlayerCommand>(cbPlayerClickCommand->currentData().toInt());
  });
  onEdit(udPlayerFadeDuration, &QSpinBox::valueChanged,
         [this](TPlayerConfig& ioConfig) { ioConfig.FadeDuration = udPlayerFadeDuration->value(); });
  onEdit(cbPlayerTimeFormatRemain, &QComboBox::currentTextChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.TimeFormatRemain = cbPlayerTimeFormatRemain->currentText();
  });
  onEdit(cbPlayerTimeFormatElapsed, &QComboBox::currentTextChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.TimeFormatElapsed = cbPlayerTimeFormatElapsed->currentText();
  });
  onEdit(cbPlayerTimeFormatRamp, &QComboBox::currentTextChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.TimeFormatRamp = cbPlayerTimeFormatRamp->currentText();
  });
  onEdit(clbPlayerControlOptions, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.ControlOptions = TGUIEnumSet<TPlayerControlOptions>::FromCheckListBox(*clbPlayerControlOptions);
  });
  onEdit(clbPlayerOptions, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.GUIOptions =
        TGUIEnumSet<TPlayerOptions>::FromCheckListBoxFiltered(*clbPlayerOptions, ConfigPlayerOptionsFilter());
  });
  onEdit(clbPlayerButtons, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.Buttons = TGUIEnumSet<TPlayerButtons>::FromCheckListBox(*clbPlayerButtons);
  });
  onEdit(clbPlayerProgressBarOptions, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.ProgressBarOptions = TGUIEnumSet<TProgressBarOptions>::FromCheckListBoxFiltered(
        *clbPlayerProgressBarOptions, ConfigProgressBarFilter());
  });
  onEdit(clbPlayerWaveformOptions, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.WaveformOptions = TGUIEnumSet<TWaveformOptions>::FromCheckListBoxFiltered(
        *clbPlayerWaveformOptions, ConfigWaveformFilter());
  });
  onEdit(clbPlayerPeakmeterOptions, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.PeakmeterOptions = TGUIEnumSet<TPeakmeterOptions>::FromCheckListBox(*clbPlayerPeakmeterOptions);
  });
  onEdit(clbPlayerItemTypes, &QListWidget::itemChanged, [this](TPlayerConfig& ioConfig) {
    ioConfig.AutoLoadItemTypes = TGUIEnumSet<TPlaylistItemTypes>::FromCheckListBox(*clbPlayerItemTypes);
  });
}

// Writes the utility's own settings first, then the pages', then flushes. An exception on the way
// skips everything after it, including done(), so the dialog stays open.
void TConfigForm::btnSaveClick() {
  IConfiguration& config = *fInstance->GetConfig();
  const int playlistCount = udPlaylistCount->value();
  WriteConfigPlaylistCount(config, playlistCount);
  // Only records within the counts are written: two playlists with 3 and 1 players give two
  // playlist and four player records. The counts index fixed arrays and must not exceed
  // kMaxConfigPlaylists and kMaxConfigPlayers.
  for (int playlist = 0; playlist < playlistCount; ++playlist) {
    WritePlaylistConfig(config, playlist, fPlaylistConfig[playlist]);
    for (int player = 0; player < fPlaylistConfig[playlist].PlayerCount; ++player)
      WritePlayerConfig(config, playlist, player, fPlayerConfig[playlist][player]);
  }
  // Each page finishes both steps before the next page starts, in the order of fPages.
  for (TBaseConfigPageForm* page : fPages) {
    page->Save();
    page->SavePermanently();
  }
  // Write errors reach the user while the utility is still open.
  config.Flush();
  // Closes with done() rather than reject(), which is overridden to act as Cancel.
  done(QDialog::Accepted);
}
