#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IInstanceData;
class QWidget;

// Writes the window's normal (not maximised) rectangle as "Left", "Top", "Width", "Height" and
// whether it is maximised as "Maximized" into configuration category "position", the section given.
// Nothing is written for a widget that is not a window.
void SaveFormPosition(const Ref<IInstanceData>& iInstance, const QString& iSection, QWidget& iForm);
// Applies a saved rectangle when it meets one of the screens (touching counts; a rectangle off every
// screen is ignored), missing keys keeping the window's values; then maximises the window later
// when "Maximized" (default iDefaultMaximized) is on.
void RestoreFormPosition(const Ref<IInstanceData>& iInstance, const QString& iSection, QWidget& iForm,
                         bool iDefaultMaximized);

// A window's place kept in memory for the program's run.
struct TFormBounds {
  bool Valid = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Maximized = false;
};

// Copies the window's rectangle and state into the record; returns whether it is maximised.
bool SaveFormBounds(const QWidget& iForm, TFormBounds& oBounds);
// Applies a valid record (maximising later when it says so).
void RestoreFormBounds(QWidget& ioForm, const TFormBounds& iBounds);
