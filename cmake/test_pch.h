// The headers that most test files include; compiled once. Qt Test is
// compiled without the folder macros it gives each test target (see
// KxHelpers.cmake): QFINDTESTDATA and QTEST_MAIN, which no test uses, would
// not find a test's own folders.
#pragma once

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
