/*
 * Filters diagnostic texts by level, formats them and passes them to a single receiver; at the
 * initial level 0, only texts with a minimum level of 0 or below get through.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>

int32_t CDiagnostics::SetLevel(int32_t level)
{
    const int32_t previous = m_level;
    m_level = level;
    return previous;
}

void CDiagnostics::SetCallback(void* context, JtagDebugFunction function)
{
    m_context = context;
    m_function = function;
}

void CDiagnostics::Print(int32_t minimumLevel, const char* format, ...) const
{
    if (m_level < minimumLevel)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The text sits on this call's stack, so a callback must copy whatever it wants to keep.
    if (m_function != nullptr)
        m_function(m_context, text);
    else
        fputs(text, stdout);
}
