#pragma once

#include <cstdint>

// Debug categories of the framework: 0 HAL registration, 1 discovery and the HAL dispatch lines,
// 2 maintenance-access dumps, speed and port-error details, 3 device-family details and routing-table
// reads, 4 route computation, 5 spare. Text goes to the platform's debug print.
constexpr uint32_t TWFM_DEBUG_REGISTRATION = 0;
constexpr uint32_t TWFM_DEBUG_DISCOVERY = 1;
constexpr uint32_t TWFM_DEBUG_ACCESS = 2;
constexpr uint32_t TWFM_DEBUG_FAMILY = 3;
constexpr uint32_t TWFM_DEBUG_ROUTING = 4;
constexpr uint32_t TWFM_DEBUG_CATEGORIES = 6;

void SetDebugCategory(uint32_t ulCategory, uint32_t ulEnable);
uint32_t GetDebugCategory(uint32_t ulCategory);
// Whether a text of the category would reach a log: the category is on and the platform keeps texts.
// Work done only to build a debug text asks this first.
uint32_t DebugTextWanted(uint32_t ulCategory);
// Formats at most 1023 characters when the category is on. Texts from devices or peers go in as "%s"
// arguments, never as the format.
void DebugPrintf(uint32_t ulCategory, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
