#pragma once

#include "GUI/UpdateCheck.h"

#include "Classes/Base/Ref.h"

#include <QDialog>

class IInstanceData;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

// "Check for Update": one tab per kind of update with what the update server offers of it, its
// change log and "Download", which opens the offered address in the web browser. The window asks the
// server as it is created, on a worker, and shows "Checking…" until the answer arrives on the main
// thread; the window stays usable meanwhile and may close before it. Shown by the caller.
class TUpdateCheckForm : public QDialog {
public:
  // iServer: scheme, host and optional path of the update server (see UpdateCheckServer).
  TUpdateCheckForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iServer,
                   const TNetSettings& iSettings);

  bool Checking() const { return fChecking; }
  const TUpdateInfo& Info(TUpdateKind iKind) const { return fAnswer.Infos[std::size_t(iKind)]; }
  QTabBar& Tabs() const { return *fTabs; }
  QLabel& AvailabilityLine() const { return *fAvailability; }
  QLabel& Description() const { return *fDescription; }
  QPlainTextEdit& Changelog() const { return *fChangelog; }
  QPushButton& DownloadButton() const { return *fDownload; }

private:
  void StartCheck(const TNetSettings& iSettings, const QString& iRequestURL);
  void AnswerArrived(const TUpdateCheckAnswer& iAnswer);
  void ShowSelectedKind();
  void Download();

  const Ref<IInstanceData> fInstance;
  TUpdateCheckAnswer fAnswer;
  bool fChecking = true;
  QTabBar* fTabs;
  QLabel* fAvailability;
  QLabel* fDescription;
  QPlainTextEdit* fChangelog;
  QPushButton* fDownload;
};
