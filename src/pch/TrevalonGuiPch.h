#pragma once
// Precompiled for the GUI libraries: the shared header plus the widgets nearly every window uses.
// Their headers cost each GUI compilation more than the shared header does.
#include "pch/TrevalonPch.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
