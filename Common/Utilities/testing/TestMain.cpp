// The main of every test program: GoogleTest with the process-wide state reset before each test.
#include "ProcessStateReset.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CProcessStateReset);
    return RUN_ALL_TESTS();
}
