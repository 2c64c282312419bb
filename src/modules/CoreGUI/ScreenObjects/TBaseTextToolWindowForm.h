#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class TTextPanel;

// Base of the screen objects that show one line of text on their main panel: the panel's font,
// background colour and alignment are stored under fConfigPrefix ("FontName" … "FontColor",
// "BackgroundColor", "Alignment"); the window asks for the font's height plus its border.
class TBaseTextToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TTextPanel* TextPanel() const { return pnlText; }
  QString Text() const;
  void SetText(const QString& iText);

  // The font's height in pixels plus the border above and below.
  int GetPreferredHeight() override;
  Ref<IConfigValues> GetConfig() override;
  // Each key defaults to the panel's current value; an unknown alignment leaves it as it is.
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

protected:
  // iConfigPrefix: put before the keys of the main panel (empty for plain text windows).
  TBaseTextToolWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                          const QString& iConfigPrefix = {});

  // The text commands the text windows share, tried in this order, the first match acting: TEXT
  // <text> (two double quotes empty it), BACKGROUNDCOLOR #RRGGBB, FONTNAME <name>, FONTSIZE
  // <points>, FONTSTYLE <bits>, FONTCOLOR #RRGGBB. False when none matched (nothing changed).
  bool ExecuteTextCommand(const QString& iCommand);

  // The panel's keys under a prefix, shared with the second panel of the status windows.
  static void WritePanelConfig(const TTextPanel& iPanel, const QString& iPrefix, IConfigValues& oValues);
  static void ReadPanelConfig(TTextPanel& ioPanel, const QString& iPrefix, IConfigValues& iValues);

  const QString fConfigPrefix;
  // The text of pnlMain, filling it.
  TTextPanel* const pnlText;
};
