#pragma once

#include "modules/Encoder/EncoderTypes.h"

#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/TALButtonSkin.h"

#include "Classes/Formats/TEnumSet.h"

class IBassStreamingEncoder;
class QLabel;
class QPushButton;
class TALButton;
class TPeakmeter;

// What the status window shows besides the state.
#define TREVALON_TStreamingToolWindowOption(V)        \
  V(stwoShowMicButton, "Show MIC button")             \
  V(stwoShowLineButton, "Show LINE button")           \
  V(stwoAlwaysShowLevel, "Show audio level when offline")
TREVALON_ENUM(TStreamingToolWindowOption, "stwo", TREVALON_TStreamingToolWindowOption)
using TStreamingToolWindowOptions = TEnumSet<TStreamingToolWindowOption>;

// The screen object "EncoderStatus" (earlier "BassStreamingStatus"): the level of the streaming
// encoder's master, its state ("Online (2/2) - Listeners: 10") with one line per connection as
// hint, Connect/Disconnect, and the skinned MIC and LINE buttons that switch the encoder's live
// inputs. It follows the encoder's "ENCODER_CHANGE". Keys "ShowMicButton", "ShowLineButton" and
// "AlwaysShowLevel" (a missing key is off; a new window shows both buttons). Main thread.
class TEncoderStatusToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  // Raises "BassStreaming module not found." when the instance has no encoder.
  TEncoderStatusToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TEncoderStatusToolWindowForm() override;

  int GetPreferredHeight() override;
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;
  TStreamingToolWindowOptions Options() const { return fOptions; }
  void SetOptions(TStreamingToolWindowOptions iOptions);

  // Reads the encoder's and its connections' state into the window.
  void Refresh();
  void btnConnectClick();
  void btnMicClick();
  void btnLineClick();

  QWidget* const pnlMeter;
  TPeakmeter* const fPeakmeter;
  QWidget* const pnlMiddle;
  QLabel* const imgState;
  QLabel* const lblState;
  QPushButton* const btnConnect;
  QWidget* const pnlButtons;
  TALButton* const btnMic;
  TALButton* const btnLine;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void LoadSkin();
  void PaintInputButtons();
  void ToggleInput(TEncoderInput iInput);
  void ArrangeButtons();

  const Ref<IBassStreamingEncoder> fEncoder;
  TStreamingToolWindowOptions fOptions{stwoShowMicButton, stwoShowLineButton};
  TALButtonSkin fMicSkin;
  TALButtonSkin fLineSkin;
};
