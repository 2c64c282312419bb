#pragma once

#include <QString>
#include <QStringList>

// Filter texts of open and save dialogs: pairs of description and mask, all parts separated by
// "|".
QString GetScriptFileFilter();
QString GetActionListFileFilter();
// The audio file extensions (without point) come from the class factory's registered decoders.
QString GetAudioFileFilter(const QStringList& iExtensions);
