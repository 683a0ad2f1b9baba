#pragma once

// Messages the monitors share.
inline constexpr const char* kNoRouteText =
    "You must be connected and have all routing tables\nsynchronized to enable performance monitoring";
inline constexpr const char* kCounterHeldText = "This counter is already being controlled by another dialog.";
inline constexpr const char* kNoDataText = "There is no data recorded to report.";
