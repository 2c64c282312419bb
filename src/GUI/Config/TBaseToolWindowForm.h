#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <functional>

class IConfigValues;
class IPlaylist;

// What a kind of tool window can do: hide or minimise itself, take text commands addressed to its
// remote ID.
#define TREVALON_TToolWindowCapability(V) \
  V(twcAutoHide)                          \
  V(twcExecuteCommand)
TREVALON_ENUM(TToolWindowCapability, "twc", TREVALON_TToolWindowCapability)
using TToolWindowCapabilities = TEnumSet<TToolWindowCapability>;

// Opens the control panel at a page (sender, page GUID); set by the main window.
using TRunControlPanelEvent = std::function<void(QObject* iSender, const TGUID& iDefaultPage)>;

// Base of the tool windows ("screen objects"): small panels the user places in the playout main
// window, each with a position, a border of the window's colour around pnlMain, optional automatic
// hiding, and an optional remote ID under which it takes text commands ("<ID> <command>"). Kinds
// are registered under IToolWindow; the user's windows live in a TToolWindowList, whose entries
// own their forms. Main thread only.
class TBaseToolWindowForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TBaseToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  // Stops receiving the remote controller's commands.
  ~TBaseToolWindowForm() override;

  // The window's kind: its class description; derived windows give more specific captions.
  virtual QString GetCaption();
  virtual TToolWindowCapabilities GetCapabilities() const { return {}; }
  virtual int GetPreferredHeight() { return height(); }
  // The user selected items in a playlist view.
  virtual void PlaylistItemsSelected(const Ref<IPlaylist>& iParent, const Ref<IPlaylist>& iSelection) {
    (void)iParent;
    (void)iSelection;
  }
  // The window's settings: "Position", "BorderWidth", "BorderColor" and, by capability, "AutoHide"
  // and "RemoteID"; derived windows add their own keys.
  virtual Ref<IConfigValues> GetConfig();
  // Missing keys keep the current values; "Align" ("Top" or "Bottom", an earlier key) overrides
  // "Position"; an unknown position is twcBrowserTop.
  virtual void SetConfig(const Ref<IConfigValues>& iConfig);
  // Sets the margins of pnlMain on all four sides; a negative width raises ERangeError.
  virtual void SetBorderWidth(int iValue);
  int BorderWidth() const { return fBorderWidth; }
  TColor BorderColor() const { return fBorderColor; }
  void SetBorderColor(TColor iColor);

  TToolWindowPosition Position() const { return fPosition; }
  void SetPosition(TToolWindowPosition iValue) { fPosition = iValue; }
  bool AutoHide() const { return fAutoHide; }
  void SetAutoHide(bool iValue) { fAutoHide = iValue; }
  const QString& RemoteID() const { return fRemoteID; }
  // Also declares the window's commands ("<remote ID> <command>") to the remote controller.
  void SetRemoteID(const QString& iValue);
  bool Active() const { return fActive; }
  void SetActive(bool iValue) { fActive = iValue; }
  void SetOnRunControlPanel(TRunControlPanelEvent iEvent) { fOnRunControlPanel = std::move(iEvent); }
  // Asks the main window to open the control panel at the page.
  void RunControlPanel(const TGUID& iPage);

  QWidget* const pnlMain;

protected:
  TBaseToolWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // A command addressed to the window, its remote ID and blank removed.
  virtual void DoExecuteCommand(const QString& iCommand) { (void)iCommand; }
  // "EXECUTE" texts that start with the remote ID and a blank, in any letter case, reach
  // DoExecuteCommand, for windows that take commands.
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

  // The name under which the window declares its commands.
  QString CommandOwner() const;

  bool fActive = false;
  bool fAutoHide = false;
  TToolWindowPosition fPosition = twcBrowserTop;
  QString fRemoteID;
  int fBorderWidth = 0;
  TColor fBorderColor = clBlack;
  TRunControlPanelEvent fOnRunControlPanel;
};

// Text alignments of the tool windows' settings: "Left", "Right" or "Center".
QString AlignmentToString(Qt::Alignment iAlignment);
// The alignment whose text equals iText exactly, else iDefault.
Qt::Alignment StringToAlignment(const QString& iText, Qt::Alignment iDefault);
