// Headers parsed once for all window tests of a folder instead of once per test program.
#pragma once

#include "qt_test_pch.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
