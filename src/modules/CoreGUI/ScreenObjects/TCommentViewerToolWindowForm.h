#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class IPlaylist;
class QTextEdit;

// The screen object "CommentViewer": a text box the user may type into, which shows the comment of
// the first item dragged onto it from a playlist view or the text of a TEXT command (two double
// quotes empty it). What it shows is never stored; its font, "BackgroundColor" and "Alignment" are.
class TCommentViewerToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TCommentViewerToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }
  int GetPreferredHeight() override { return 200; }
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  const TFontSettings& CommentFont() const { return fFont; }
  void SetCommentFont(const TFontSettings& iFont);
  TColor BackgroundColor() const { return fBackgroundColor; }
  void SetBackgroundColor(TColor iColor);
  Qt::Alignment CommentAlignment() const;
  void SetCommentAlignment(Qt::Alignment iAlignment);
  // Whether a drag from this source can be dropped: a view offering items.
  static bool AcceptsDrag(QObject* iSource);
  // A drop of a view's items: the first item's comment, when there is an item.
  void DropFrom(QObject* iSource);

  QTextEdit* const memComment;

protected:
  void DoExecuteCommand(const QString& iCommand) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  TFontSettings fFont;
  TColor fBackgroundColor;
};

// The look of a comment box (the window's and its dialog's preview); its font comes from
// ApplyPixelFont with the role QPalette::Text.
void ApplyCommentBackground(QTextEdit& ioBox, TColor iColor);
void ApplyCommentAlignment(QTextEdit& ioBox, Qt::Alignment iAlignment);
Qt::Alignment CommentAlignmentOf(const QTextEdit& iBox);
