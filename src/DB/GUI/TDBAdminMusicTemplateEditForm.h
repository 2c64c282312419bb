#pragma once

#include "DB/GUI/TBaseDBForm.h"

#include <array>

class IDBMusicBlockConfig;
class IDBMusicTemplate;
class IPlaylistImportSettings;
class IStrings;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class TEditDBMusicBlockConfigForm;
class TEditDBTransitionRuleListForm;

// "Edit Music Template": name and description, the sixteen music blocks (source, mode and entries,
// with folders added from "Available Folders" by double click or drag), the template's playlist
// import settings ("Configure...") and its transition rules. Blocks and import settings are edited
// on copies that OK writes back; rules are edited in the template's own list. The caller stores the
// template. Main thread.
class TDBAdminMusicTemplateEditForm : public TBaseDBForm {
public:
  TDBAdminMusicTemplateEditForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                const Ref<IDBConnection>& iDatabase, const Ref<IDBMusicTemplate>& iTemplate,
                                bool iIsNew);
  ~TDBAdminMusicTemplateEditForm() override;

  // The working copy of the shown block (tab t is block t + 1).
  const Ref<IDBMusicBlockConfig>& CurrentBlock() const;
  const Ref<IPlaylistImportSettings>& ImportSettings() const { return fImportSettings; }
  const Ref<IStrings>& Folders() const { return fFolders; }
  TEditDBMusicBlockConfigForm* BlockPage() const { return fMusicBlockConfigForm; }
  TEditDBTransitionRuleListForm* TransitionsPage() const { return fTransitionsConfigForm; }

  void tcBlockChange();
  void cbBlockSourceChange();
  void cbFolderModeChange();
  void btnConfigureImportSettingsClick();
  // Appends an entry for the folder of the selected line of "Available Folders" to the shown block.
  void lbAvailableFoldersDblClick();
  void btnOkClick();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsFolders;
  QWidget* const tsTransitions;
  QLineEdit* const edName;
  QPlainTextEdit* const memDescription;
  QTabBar* const tcBlock;
  QComboBox* const cbBlockSource;
  QComboBox* const cbFolderMode;
  QPushButton* const btnConfigureImportSettings;
  QWidget* const pnlBlockConfig;
  QListWidget* const lbAvailableFolders;
  QWidget* const pnlTransitions;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  const Ref<IDBMusicTemplate> fTemplate;
  const bool fIsNew;
  Ref<IStrings> fFolders;
  std::array<Ref<IDBMusicBlockConfig>, 16> fBlockConfig;
  Ref<IPlaylistImportSettings> fImportSettings;
  TEditDBMusicBlockConfigForm* fMusicBlockConfigForm = nullptr;
  TEditDBTransitionRuleListForm* fTransitionsConfigForm = nullptr;
};
