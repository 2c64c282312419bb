#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

class QPlainTextEdit;

// Shows the comment of the first item dragged onto it from a view of the program's lists.
class TCommentViewerBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TCommentViewerBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biFile; }
  void FormCreate() override;
  QPlainTextEdit* Memo() const { return memComment; }
  // Whether the drag source offers playlist items; a drop of them shows the first one's comment
  // (an empty selection leaves the text).
  static bool AcceptsSource(QObject* iSource);
  void DropFrom(QObject* iSource);

protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  QPlainTextEdit* memComment = nullptr;
};
