#pragma once

#include <gtest/gtest.h>

// Puts the process-wide state back as a program starts with it before every test: the debug log not set
// up, the settings store without cached hives, the default number base, every seam at its default and
// the process's own clipboard empty, and whatever the libraries under test add. So no test sees what
// another left behind, in whatever order they run.
class CProcessStateReset : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo& test) override;

    // Adds a reset of a library's own process-wide state; for a static initialiser in its tests.
    static bool Add(void (*reset)());
};
