#pragma once

#include "modules/SAS/ISASRemote.h"
#include "modules/SAS/SASProtocol.h"
#include "modules/SAS/SASTypes.h"

#include "GUI/Config/TBaseConfigForm.h"

#include <QString>

#include <array>
#include <vector>

class IStrings;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TComboBoxEditLink;

// "SAS Configuration": which sources of the system sit on the console (players per playlist, the
// cartwall, voice tracking, other sources), their options, the command texts of the 64 GPIs, and
// a monitor of the frames the remote sends and receives while the dialog is open (the last 50).
// The transport forms put their settings on the sheet "Communication". Edits a working copy that
// OK writes back.
class TBaseSASRemoteConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  ~TBaseSASRemoteConfigForm() override;

  QTabWidget* pcMain;
  QWidget* tsCommunication;
  QWidget* tsPlayers;
  QTabBar* tcPlaylists;
  QTabBar* tcPlayers;
  QWidget* pnlPlayer;
  QLineEdit* edPlayerSource;
  QListWidget* clbPlayerOptions;
  QWidget* tsCartwall;
  QLineEdit* edCartwallSource;
  QListWidget* clbCartwallOptions;
  QWidget* tsVoiceTracking;
  QLineEdit* edVTPlayerASource;
  QLineEdit* edVTPlayerBSource;
  QLineEdit* edVTMicSource;
  QWidget* tsOtherSources;
  QPlainTextEdit* mmOtherSources;
  QWidget* tsGPI;
  QTableWidget* sgGPI;
  QWidget* tsMonitor;
  QPlainTextEdit* mmMonitor;

protected:
  TBaseSASRemoteConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                           const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

  // The layout of the sheet "Communication", for the transport's group (before its final stretch).
  QVBoxLayout* CommunicationLayout() const { return fCommunicationLayout; }
  Ref<ISASRemote> Remote() const;

private:
  void BuildPlayers();
  void BuildCartwall();
  void BuildVoiceTracking();
  void BuildOtherSources();
  void BuildGPI();
  void PlaylistChosen(int iPlaylist);
  void ShowPlayer();
  void PlayerEdited();
  void GPICellChanged(int iRow, int iColumn);
  void AddMonitorLine(const QString& iText);

  QVBoxLayout* fCommunicationLayout;
  TComboBoxEditLink* fCommandEditor = nullptr;
  std::vector<std::vector<TSASPlayerConfig>> fPlayerConfig;
  std::array<QString, SAS_MAX_GPI> fGPIOn;
  std::array<QString, SAS_MAX_GPI> fGPIOff;
  Ref<IStrings> fCommandList;
  // While controls are filled from the working copy, their change signals write nothing back.
  bool fFilling = false;
  bool fObserving = false;
};
