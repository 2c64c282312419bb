#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/TDateTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

// Hands the audio file to the station's audio editor (configuration "Trevalon", section
// "AudioEditor": "Executable" and "Parameters", in which "$FILENAME" stands for the file) and waits
// modally until the file changed on disk. True when the user confirmed the change with OK; without
// an editor set up it says so and returns false. Main thread.
bool EditInAudioEditor(const Ref<IInstanceData>& iInstance, const QString& iFilename);

// The window that waits for the edited file: it notes the file's size and modification time,
// starts the editor without waiting for it, and every 500 ms looks whether either changed; then OK
// may be pressed. A failure to inspect the file or to start the editor shows "Error: %s" and
// leaves only Cancel. The editor runs on when the window closes. Main thread only.
class TAudioEditorForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TAudioEditorForm(QWidget* iOwner, const QString& iFilename, const Ref<IInstanceData>& iInstance);

  // One look at the file (timCheck's tick); a file that cannot be read now is looked at again.
  void CheckFile();

  QLabel* const pnlStatus;
  QPushButton* const btnOk;
  QPushButton* const btnCancel;
  QTimer* const timCheck;

private:
  struct TFileProperties {
    std::int64_t Size = 0;
    TDateTime Modified = 0;
    bool operator==(const TFileProperties&) const = default;
  };

  // The file's size and modification time; raises when they cannot be read.
  TFileProperties ReadFileProperties() const;
  void StartEditor();

  const QString fFilename;
  TFileProperties fOldProps;
};

// The program and the arguments that edit the file: the stored parameters split into arguments
// first, the file name then put whole into each "$FILENAME", so that no file name adds arguments.
QStringList AudioEditorArguments(const QString& iParameters, const QString& iFilename);
