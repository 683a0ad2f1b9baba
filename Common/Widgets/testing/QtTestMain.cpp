// The main of every Qt test program: a QApplication on the offscreen platform (set before Qt reads it,
// so listing the tests at build time needs no display either), numbers in the C locale, and the
// process-wide state reset before each test as in every other test program.
#include "ProcessStateReset.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CProcessStateReset);
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
