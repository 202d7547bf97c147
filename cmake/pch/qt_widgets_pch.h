// Headers parsed once per window library instead of once per source file: the Qt Core, Gui and
// Widgets headers most window sources include.
#pragma once

#include "qt_library_pch.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
