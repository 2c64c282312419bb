#pragma once

#include "GUI/ProgressBarDrawing.h"

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

class IConfiguration;
class IPlayoutInstance;

// The 32-pixel bar across the main window that shows the progress of what is on air: the progress
// bar of the first of the instance's active players, drawn by the players' painter on every tick
// of its own timer ("UpdateInterval" of the "gui" section "ProgressBar", at least 1 ms). With
// "AutoHide" it is shown only while a player is on air. Options and the skin section
// "ProgressBar" are read once at creation. Main thread.
class TProgressPanel : public QWidget {
public:
  TProgressPanel(QWidget* iOwner, const Ref<IPlayoutInstance>& iInstance);
  ~TProgressPanel() override;

  // The bar's options as configured; the main window creates the bar only with `pboEnabled`.
  static TProgressBarOptions ReadOptions(IConfiguration& iConfig);
  // The five keys of the options into "gui"/"ProgressBar".
  static void WriteOptions(IConfiguration& ioConfig, TProgressBarOptions iOptions);

  // Fills the colours from the skin sections, later ones overriding earlier ones.
  void LoadSkin(IConfiguration& iConfig, const QStringList& iSections);
  // The refresh of one tick.
  void Refresh();

  int UpdateInterval() const { return fTimer.interval(); }
  TProgressBarOptions Options() const { return fOptions; }
  const TProgressBarColors& Colors() const { return fColors; }
  // What the last tick drew.
  const QImage& Picture() const { return fPicture; }

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  Ref<IPlayoutInstance> fInstance;
  QTimer fTimer;
  TProgressBarColors fColors;
  TProgressBarOptions fOptions;
  QImage fPicture;
};
