#pragma once

#include "GUI/ProgressBarDrawing.h"
#include "GUI/TALButtonSkin.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QRect>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class IAudioSource;
class IPlayerControl;
class IPlaylist;
class ISerializable;
class ISourceControl;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QSlider;
class QWidget;
class TALGraphicButton;
class TPlayerDragPanel;
class TPeakmeter;
class TBaseCueEditorForm;
class TPlaylistDropTarget;
class TPlayerPaintBox;
class TPngImageList;
class TWaveformDisplay;

inline constexpr int kPlayerStateCount = 18;
inline constexpr int kPlayerFontCategoryCount = 5;
inline constexpr int kPlayerButtonCount = 8;

// The panel of one player: title and artist, a status line with the player's name, state text and
// time, the waveform, the progress bar, up to eight buttons, the volume slider and the level meter.
// It turns clicks and drops into player commands, follows the player's messages and refreshes the
// time every 100 ms while the player's source plays, PFL is on or the time shows the backtime. Its
// look comes from the "gui" configuration section of the subclass and from the "skin" sections its
// ApplySkin names, with an optional XML layout that arranges the parts freely. Main thread; reads of
// the player take its read lock, and widgets change only after the lock is released.
class TBasePlayerForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();
  ~TBasePlayerForm() override;

  IPlayerControl& PlayerControl() const { return *fPlayerControl; }
  const QString& ConfigSection() const { return fConfigSection; }
  // The height the panel asks its window for.
  int OptimalHeight();
  // Fired when parts are shown or hidden or change their sizes.
  std::function<void()> OnAppearanceChanged;

  TPlayerOptions Options() const { return fOptions; }
  void SetOptions(TPlayerOptions iOptions);
  TProgressBarOptions ProgressBarOptions() const { return fProgressBarOptions; }
  void SetProgressBarOptions(TProgressBarOptions iOptions);
  TWaveformOptions WaveformOptions() const { return fWaveformOptions; }
  void SetWaveformOptions(TWaveformOptions iOptions);
  TPeakmeterOptions PeakmeterOptions() const;
  void SetPeakmeterOptions(TPeakmeterOptions iOptions);
  TPlayerDisplayMode DisplayMode() const { return fDisplayMode; }
  TPlayerCommand ClickCommand() const { return fClickCommand; }
  TPlayerButtons UsedButtons() const { return fUsedButtons; }
  TPlayerButtons ActiveButtons() const { return fActiveButtons; }
  TPlayerButtons EnabledButtons() const { return fEnabledButtons; }
  // The button, or none when it is not in use.
  TALGraphicButton* Button(TPlayerButton iButton) const { return fButtons[iButton]; }
  TColor StateColor(TPlayerState iState) const { return fColors[iState]; }
  const TFontSettings& Font(TPlayerFontCategory iCategory, TPlayerState iState) const {
    return fFonts[iCategory][iState];
  }
  const TProgressBarColors& ProgressBarColors() const { return fProgressBarColors; }
  const QString& RampPrefix() const { return fRampPrefix; }
  bool CustomLayout() const { return fCustomLayout; }
  const QString& CustomLayoutFile() const { return fCustomLayoutFile; }
  // Where the time text was painted last; (-1,-1,-1,-1) without one.
  const QRect& TimeRect() const { return fTimeRect; }
  // Where the status line last drew its state text (none: -1, -1).
  const QRect& StatusRect() const { return fStatusRect; }
  // The colour the panel shows now.
  TColor PanelColor() const { return fPanelColor; }
  QString TitleText() const;
  QString ArtistText() const;
  QWidget* StatusLine() const;
  TWaveformDisplay* WaveformDisplay() const { return fWaveformDisplay; }
  TPeakmeter* LevelMeter() const { return fPeakmeter; }
  QSlider* VolumeSlider() const { return tbVolume; }
  TPlayerDragPanel* DragPanel() const { return fDragPanel; }
  // The parts an XML layout can place, by their names there.
  QWidget* NamedPart(const QString& iName) const;

  // Whether what the control drags may be dropped here: another control's playlist whose first
  // item the player can open.
  virtual bool AcceptsDrag(QObject* iSource);
  // Takes playlists of other instances and files from a file manager the same way.
  TPlaylistDropTarget& DropTarget() const { return *fDropTarget; }
  // Drops what the control drags (see DropPlaylist); nothing when it is not accepted.
  void DropFrom(QObject* iSource, Qt::KeyboardModifiers iModifiers);

  // Reads the player and shows what it holds.
  void UpdateDisplay();
  // The refresh of the timer (every 100 ms).
  void timUpdateTimer();

protected:
  TBasePlayerForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IPlayerControl>& iPlayerControl,
                  const Ref<IInstanceData>& iInstance);
  // The creation steps; the subclass sets the configuration section and its defaults first and
  // runs this once from its constructor.
  void FormCreate();

  virtual TColor GetBackgroundColor();
  virtual QString GetStatusText();
  // Loads the skin from the subclass's sections (LoadSkin).
  virtual void ApplySkin() = 0;
  virtual void LoadSkin(const QStringList& iSections);
  virtual void UpdateActiveButtons();
  virtual void UpdateEnabledButtons();
  // Loads a dragged, non-empty playlist into the player (the modifiers held at the drop); nothing
  // in the base.
  virtual void DropPlaylist(const Ref<IPlaylist>& iPlaylist, Qt::KeyboardModifiers iModifiers);
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void showEvent(QShowEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dragMoveEvent(QDragMoveEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  // The time label of an XML layout: its presses change the time's mode as on the status line.
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

  void NotifyAppearanceChanged();
  // The playlist metadata of the player's item, shown with it in the item properties dialog; none
  // in the base.
  virtual Ref<ISerializable> ItemMetadata();
  // The item properties dialog in its playback mode for the player's item (with iToggle: closes the
  // item's open dialog instead); nothing without an item.
  void ShowItemPFL(bool iToggle);
  void ShowAppearanceChange();
  // Reads the XML layout file and arranges the parts by it; on failure the standard arrangement.
  void LoadCustomLayout();

  QString fConfigSection;
  TPlayerOptions fOptions;
  TProgressBarOptions fProgressBarOptions{pboEnabled, pboRamp, pboSplit};
  TWaveformOptions fWaveformOptions;
  TPlayerButtons fUsedButtons;
  TPlayerButtons fActiveButtons;
  TPlayerButtons fEnabledButtons;
  QMenu* mnuPopup = nullptr;

private:
  void CreateDropTarget();
  // A non-empty playlist whose first item the player can open.
  bool CanOpenDropped(const Ref<IPlaylist>& iPlaylist);
  // What the display shows, collected under the player's lock.
  struct TDisplayData;
  struct TTimerData;

  void CreateControls();
  void ReadGUIConfiguration();
  void SetDefaultLook();
  void CreateButtons();
  // Puts every part back where the standard panel has it.
  void ArrangeStandard();
  void RestackBottomParts();
  void ButtonClick(TPlayerButton iButton);
  void PaintButton(TPlayerButton iButton);
  void SetPanelColor(TColor iColor);
  void ApplyDisplayState(TPlayerState iDisplayState);
  void UpdateVolumeSlider();
  void tbVolumeChange(int iPosition);
  TPlayerState DisplayState();
  // The source shown: the PFL source with PFL on, else the on-air source.
  Ref<IAudioSource> DisplaySource();
  QString GetTitleText(const QString& iDynamicTitle);
  QString GetTimeText(const Ref<IAudioSource>& iSource);
  bool FlashEOFWarning();
  QString DisplayDuration(const QString& iFormat, TTimeValue iSeconds);
  // The font of a category for the player's state as the status line shows it.
  const TFontSettings& StatusFont(TPlayerFontCategory iCategory, TPlayerState iState) const;
  void pbStatusPaint(QPainter& ioPainter);
  void pbProgressBarPaint(QPainter& ioPainter);
  void pbStatusMouseDown(QMouseEvent* iEvent);
  void pbStatusClick();
  void pbStatusDblClick();
  void lblTimeMouseDown(QMouseEvent* iEvent);
  void pnlMainMouseDown(QMouseEvent* iEvent);
  void WaveformMouseDown(QMouseEvent* iEvent);
  TTimeValue WaveformGetPosition();
  void WaveformSetPosition(TTimeValue iPosition);
  void mnuPopupPopup();
  // The cue editor beside the player's PFL (with poCueEditor, for a cueable item); closing it
  // switches the PFL off, and the PFL's end closes it.
  void ShowCueEditor();
  void CloseCueEditor();
  void miPFLClick();
  // A new non-modal item properties dialog for the player's item, on the page used last.
  void miPropertiesClick();
  const TPngImageList* ButtonImages(bool iEnabled) const;

  Ref<IPlayerControl> fPlayerControl;
  bool fFirstShow = true;
  std::array<TColor, kPlayerStateCount> fColors{};
  std::array<std::array<TFontSettings, kPlayerStateCount>, kPlayerFontCategoryCount> fFonts{};
  TProgressBarColors fProgressBarColors;
  QString fCustomLayoutFile;
  bool fCustomLayout = false;
  int fCustomHeight = 0;
  int fStatusHeightAdjustment = 2;
  TPlayerDisplayMode fDisplayMode = dmRemain;
  QString fRampPrefix = QStringLiteral("R ");
  QString fRampSeparator = QStringLiteral("/");
  QString fTimeFormatRemain = QStringLiteral("nn:ss");
  QString fTimeFormatElapsed = QStringLiteral("nn:ss");
  QString fTimeFormatRamp = QStringLiteral("ss");
  std::array<TALGraphicButton*, kPlayerButtonCount> fButtons{};
  std::array<TALButtonSkin, kPlayerButtonCount> fButtonSkin;
  int fGlyphSize = 0;
  bool fTimeClicked = false;
  QRect fTimeRect{QPoint(-1, -1), QPoint(-1, -1)};
  QRect fStatusRect{QPoint(-1, -1), QPoint(-1, -1)};
  QString fLastDynamicTitle;
  TPlayerCommand fClickCommand = pcNone;
  TColor fPanelColor = clNone;
  int fButtonSize = 38;
  // Sizes of the standard arrangement, from the skin.
  int fProgressBarHeight = 26;
  int fProgressBarMargin = 1;
  int fWaveformHeight = 40;
  int fVolumeSliderWidth = 35;
  // The thumb's length; below 0: the slider's width less 15.
  int fVolumeSliderThumbWidth = -1;
  int fWaveformMargin = 1;
  // The change bits of the player's last "CHANGE", which comes just before its "PLAYERCONTROL_CHANGE".
  std::uint32_t fLastChangeBits = 0;

  QFrame* pnlMain = nullptr;
  QFrame* pnlInner = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblArtist = nullptr;
  TPlayerPaintBox* pbStatus = nullptr;
  QFrame* pnlWaveform = nullptr;
  TPlayerPaintBox* pbProgressBar = nullptr;
  QFrame* pnlButtons = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblState = nullptr;
  QLabel* lblTime = nullptr;
  QSlider* tbVolume = nullptr;
  QFrame* pnlPeakmeter = nullptr;
  QTimer timUpdate;
  TPlayerDragPanel* fDragPanel = nullptr;
  TPlaylistDropTarget* fDropTarget = nullptr;
  // Open while the player pre-listens (a child window of the panel).
  TBaseCueEditorForm* fCueEditor = nullptr;
  // What the status line showed at the last refresh that repainted it.
  QString fTickedTime;
  QString fTickedStatus;
  TColor fTickedColor = clNone;
  TWaveformDisplay* fWaveformDisplay = nullptr;
  TPeakmeter* fPeakmeter = nullptr;
  // Containers the XML layout made.
  QList<QWidget*> fLayoutPanels;
};
