#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
struct TXP5FaderChannel;

// Where a player, the cartwall or a voice-tracking channel sits on the console, as the settings
// dialogs edit it: the group "Automatic Setup" with "Select Fader Channel..." (when the panel has a
// fader channel) and the group of the fields it has. Empty fields stand for 0, an empty audio
// source for -1. Main thread.
class TDHDAssignmentPanel : public QWidget {
public:
  enum TField : unsigned {
    afStartLogic = 1,
    afPFLLogic = 2,
    afFaderChannel = 4,
    afFader = 8,
    afAudioID = 16,
  };

  TDHDAssignmentPanel(QWidget* iParent, const QString& iTitle, unsigned iFields);

  // Fader channel, fixed fader 0 (emptied), start logic and (when the panel has one) PFL logic
  // from the project's channel.
  void ApplyFaderChannel(const TXP5FaderChannel& iChannel);

  // Null for the fields the panel lacks.
  QLineEdit* edStartLogic = nullptr;
  QLineEdit* edPFLLogic = nullptr;
  QLineEdit* edFaderChannel = nullptr;
  QLineEdit* edFader = nullptr;
  QLineEdit* edAudioID = nullptr;
  QPushButton* btnSelectFaderChannel = nullptr;
};
