#pragma once

#include "GUI/Config/ConfigUtilitySettings.h"

#include "Classes/Base/Ref.h"

#include <QDialog>

#include <array>
#include <vector>

class IInstanceData;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseConfigPageForm;
class TColorBox;

// The instance of the configuration utility, set by its front end before it creates the utility
// and cleared when the utility is gone.
Ref<IInstanceData>& ConfigFormInstance();

// The configuration utility ("-mode config"): a page tree with the welcome page, the playlist and
// player settings it edits itself (all 10 playlists with 10 players each are loaded; those within
// the counts are shown and saved) and every configuration page the modules registered. Save writes
// its own settings, then lets every page Save and SavePermanently, and closes; nothing reaches the
// configuration files before. Takes its instance from ConfigFormInstance(). Main thread only.
class TConfigForm : public QDialog {
public:
  explicit TConfigForm(QWidget* iOwner = nullptr);
  ~TConfigForm() override;

  // Sheet indices of the utility's own sheets; factory pages follow.
  static constexpr int kWelcomeSheet = 0;
  static constexpr int kPlaylistsSheet = 1;
  static constexpr int kPlaylistSheet = 2;
  static constexpr int kPlayerSheet = 3;

  const std::vector<TBaseConfigPageForm*>& Pages() const { return fPages; }
  QTreeWidgetItem* PlaylistRootNode() const { return fPlaylistRootNode; }
  QTreeWidgetItem* UpgradeNode() const { return fUpgradeNode; }
  const TPlaylistConfig& PlaylistConfig(int iPlaylist) const { return fPlaylistConfig.at(iPlaylist); }
  const TPlayerConfig& PlayerConfig(int iPlaylist, int iPlayer) const {
    return fPlayerConfig.at(iPlaylist).at(iPlayer);
  }

  // Selects the node and shows its sheet (as a click does).
  void SelectNode(QTreeWidgetItem* iNode);
  void btnSaveClick();
  void btnCancelClick();

  QTreeWidget* tvMenu;
  QStackedWidget* pcConfig;
  QWidget* tsWelcome;
  QWidget* tsPlaylists;
  QWidget* tsPlaylist;
  QWidget* tsPlayer;
  QLabel* Image1;
  QLabel* lblWelcome;
  QSpinBox* udPlaylistCount;
  QSpinBox* udPlayerCount;
  QSpinBox* udPlaylistMaxHistoryCount;
  QSpinBox* udPlaylistPrebufferCount;
  QComboBox* cbPlaylistTimeFormatDuration;
  QComboBox* cbPlaylistTimeFormatRamp;
  QComboBox* cbPlaylistTimeFormatRampOverlay;
  QComboBox* cbPlaylistTimeFormatEOFWarningOverlay;
  QPlainTextEdit* memPlaylistAutoCommentFormat;
  QPlainTextEdit* memPlaylistAttributeColumns;
  QListWidget* clbPlaybackControlOptions;
  QListWidget* clbPlaylistGUIOptions;
  QListWidget* clbControlBarOptions;
  QListWidget* clbPlaylistProgressBarOptions;
  QLineEdit* edPlayerName;
  TColorBox* cbPlayerColor;
  QComboBox* cbPlayerDisplayMode;
  QSpinBox* udPlayerEOFWarning;
  QComboBox* cbPlayerClickCommand;
  QSpinBox* udPlayerFadeDuration;
  QComboBox* cbPlayerTimeFormatRemain;
  QComboBox* cbPlayerTimeFormatElapsed;
  QComboBox* cbPlayerTimeFormatRamp;
  QListWidget* clbPlayerControlOptions;
  QListWidget* clbPlayerOptions;
  QListWidget* clbPlayerButtons;
  QListWidget* clbPlayerProgressBarOptions;
  QListWidget* clbPlayerWaveformOptions;
  QListWidget* clbPlayerPeakmeterOptions;
  QListWidget* clbPlayerItemTypes;
  QPushButton* btnSave;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* iEvent) override;
  void changeEvent(QEvent* iEvent) override;
  // Escape and the window's close button ask as Cancel does.
  void reject() override { btnCancelClick(); }

private:
  void BuildLayout();
  QWidget* BuildPlaylistSheet();
  QWidget* BuildPlayerSheet();
  void FormCreate();
  void FillChoiceLists();
  void LoadSettings();
  void CreateFactoryPages();
  void FirstShow();
  void ConnectEditHandlers();
  void ConnectPlaylistHandlers();
  void ConnectPlayerHandlers();

  void tvMenuChange(QTreeWidgetItem* iNode);
  void ShowSheet(int iIndex);
  void tsPlaylistShow();
  void tsPlayerShow();
  void PlaylistCountChanged();
  void PlayerCountChanged();
  void BuildPlaylistBranch();
  void BuildPlayerNodes(QTreeWidgetItem* iPlaylistNode, int iPlaylist);
  void BuildPlayerDeviceNodes();
  void CloseWithoutSaving();

  Ref<IInstanceData> fInstance;
  std::array<TPlaylistConfig, kMaxConfigPlaylists> fPlaylistConfig;
  TPlaylistConfig* fCurrentPlaylistConfig = nullptr;
  QTreeWidgetItem* fPlaylistRootNode = nullptr;
  std::array<std::array<TPlayerConfig, kMaxConfigPlayers>, kMaxConfigPlaylists> fPlayerConfig;
  TPlayerConfig* fCurrentPlayerConfig = nullptr;
  std::vector<TBaseConfigPageForm*> fPages;
  QTreeWidgetItem* fUpgradeNode = nullptr;
  bool fFirstShow = true;
  // While a sheet is being filled, the change handlers leave the records alone.
  bool fLoadingSheet = false;
};
