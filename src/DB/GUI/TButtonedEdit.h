#pragma once

#include <QLineEdit>

#include <functional>

class QAction;
class QMouseEvent;

// A read-only box for a reference (an item of the library) with a clear button at its right, shown
// only while the box refers to something. Main thread.
class TButtonedEdit : public QLineEdit {
public:
  explicit TButtonedEdit(QWidget* iOwner);

  QAction* RightButton() const { return fRightButton; }

  // Runs on a left click into the box (the clear button has its own action).
  std::function<void()> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent* iEvent) override;

private:
  QAction* fRightButton;
};
