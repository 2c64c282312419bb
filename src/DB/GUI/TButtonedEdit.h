#pragma once

#include <QLineEdit>

class QAction;

// A read-only box for a reference (an item of the library) with a clear button at its right, shown
// only while the box refers to something. Main thread.
class TButtonedEdit : public QLineEdit {
public:
  explicit TButtonedEdit(QWidget* iOwner);

  QAction* RightButton() const { return fRightButton; }

private:
  QAction* fRightButton;
};
