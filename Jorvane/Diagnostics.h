#pragma once

#include <cstdint>

using JtagDebugFunction = void (*)(void* context, const char* text);

// The library's diagnostic path: texts are formatted into 1024 bytes and go to the installed
// callback, or to standard output when there is none.
class CDiagnostics
{
public:
    int32_t Level() const { return m_level; }
    int32_t SetLevel(int32_t level);
    void SetCallback(void* context, JtagDebugFunction function);

    // Prints when the debug level is at least minimumLevel.
    void Print(int32_t minimumLevel, const char* format, ...) const __attribute__((format(printf, 3, 4)));

private:
    int32_t m_level = 0;
    void* m_context = nullptr;
    JtagDebugFunction m_function = nullptr;
};
