// Headers parsed once per test folder instead of once per test program: Qt Test (which brings
// all of Qt Core) and the standard headers the tests use most.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QtTest>
#include <QSignalSpy>
#include <QTemporaryDir>
