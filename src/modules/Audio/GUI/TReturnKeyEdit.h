#pragma once

#include <QLineEdit>

#include <functional>

// An edit box that keeps the Return key for itself: Return runs OnReturn and goes no further, so it
// applies the typed value instead of pressing the dialog's default button. Every other key is
// handled as usual.
class TReturnKeyEdit : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

  std::function<void()> OnReturn;

protected:
  void keyPressEvent(QKeyEvent* iEvent) override;
};
